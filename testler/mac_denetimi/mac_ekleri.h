// For the syntax check of the macOS files on Debian only, included before each of them: what
// current AppKit has and GNUstep's headers lack, declared as Apple's AppKit declares it.
#pragma once
#ifdef __OBJC__
#import <AppKit/AppKit.h>

@interface NSApplication (TelvaruDenetimi)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (void)activate;
@end

@interface NSStatusItem (TelvaruDenetimi)
@property(readonly, strong) NSStatusBarButton* button;
@end

@interface NSImage (TelvaruDenetimi)
- (void)setTemplate:(BOOL)isTemplate;
@end

static const NSEventType NSEventTypeApplicationDefined = NSApplicationDefined;
#endif
