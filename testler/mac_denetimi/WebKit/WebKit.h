// For the syntax check of the macOS files on Debian only: the few WebKit classes and methods that
// ekran_mac.mm uses, declared as Apple's WebKit declares them. GNUstep has no WebKit.
#pragma once
#import <AppKit/AppKit.h>

// A navigation delegate passes one of these to its decision handler, which WebKit requires to be
// called exactly once for each request.
typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
  WKNavigationActionPolicyCancel,
  WKNavigationActionPolicyAllow,
};

typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
  // Scripts injected at this point run before the page's own scripts, so the page can rely on what
  // they define.
  WKUserScriptInjectionTimeAtDocumentStart,
  WKUserScriptInjectionTimeAtDocumentEnd,
};

// The protocols below name these two classes before their interfaces appear, so they need forward
// declarations.
@class WKWebView;
@class WKUserContentController;

@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
@end

typedef NS_ENUM(NSInteger, WKInactiveSchedulingPolicy) {
  // This policy stops the page's work, timers included, while its view is outside a window; the
  // last value keeps it running.
  WKInactiveSchedulingPolicySuspend,
  WKInactiveSchedulingPolicyThrottle,
  WKInactiveSchedulingPolicyNone,
};

@interface WKPreferences : NSObject
@property(nonatomic) BOOL javaScriptCanOpenWindowsAutomatically;
@property(nonatomic) WKInactiveSchedulingPolicy inactiveSchedulingPolicy;
@end

@interface WKFrameInfo : NSObject
@property(nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property(nonatomic, readonly, copy) NSURLRequest* request;
@end

@interface WKScriptMessage : NSObject
@property(nonatomic, readonly, copy) id body;
// The name under which the handler was registered, which lets one handler serve several channels.
@property(nonatomic, readonly, copy) NSString* name;
@property(nonatomic, readonly, copy) WKFrameInfo* frameInfo;
@end

@protocol WKScriptMessageHandler <NSObject>
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message;
@end

@interface WKUserScript : NSObject
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;
@end

@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript*)userScript;
- (void)addScriptMessageHandler:(id<WKScriptMessageHandler>)scriptMessageHandler
                           name:(NSString*)name;
- (void)removeScriptMessageHandlerForName:(NSString*)name;
@end

typedef NS_OPTIONS(NSUInteger, WKAudiovisualMediaTypes) {
  // The values are bits that can be combined: audio 1 and video 2 give 3. None lets media start
  // without a user action.
  WKAudiovisualMediaTypeNone = 0,
  WKAudiovisualMediaTypeAudio = 1 << 0,
  WKAudiovisualMediaTypeVideo = 1 << 1,
  WKAudiovisualMediaTypeAll = NSUIntegerMax
};

// A web view copies its configuration when it is created, so these properties have to be set
// before that; later changes to the original object do not reach the view.
@interface WKWebViewConfiguration : NSObject
@property(nonatomic) WKAudiovisualMediaTypes mediaTypesRequiringUserActionForPlayback;
@property(nonatomic) BOOL allowsAirPlayForMediaPlayback;
@property(nonatomic) BOOL suppressesIncrementalRendering;
@property(nonatomic, strong) WKWebsiteDataStore* websiteDataStore;
@property(nonatomic, strong) WKPreferences* preferences;
// The controller holds its message handlers strongly. A handler that also owns the web view forms
// a retain cycle until it is removed by name.
@property(nonatomic, strong) WKUserContentController* userContentController;
@end

@interface WKNavigationAction : NSObject
@property(nonatomic, readonly, copy) WKFrameInfo* sourceFrame;
// Nil when the navigation asks for a new window, so code that reads the target's main-frame flag
// gets NO in that case.
@property(nonatomic, readonly, copy) WKFrameInfo* targetFrame;
@property(nonatomic, readonly, copy) NSURLRequest* request;
@end

@interface WKWindowFeatures : NSObject
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;
@end

@protocol WKUIDelegate <NSObject>
@optional
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
@end

@interface WKWebView : NSView
- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration*)configuration;
// Returns a copy, so changing the returned object does not reconfigure the view.
@property(nonatomic, readonly, copy) WKWebViewConfiguration* configuration;
// Both delegates are weak: whoever creates them must keep them alive, or the callbacks silently
// stop.
@property(nonatomic, weak) id<WKNavigationDelegate> navigationDelegate;
@property(nonatomic, weak) id<WKUIDelegate> UIDelegate;
// Controls whether Web Inspector may attach to the view; the getter is isInspectable, while the
// setter keeps the plain name.
@property(nonatomic, getter=isInspectable) BOOL inspectable;
- (id)loadFileURL:(NSURL*)URL allowingReadAccessToURL:(NSURL*)readAccessURL;
- (id)reload;
- (void)stopLoading;
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^)(id result, NSError* error))completionHandler;
@end
