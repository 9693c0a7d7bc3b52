#!/bin/sh
# Syntax check of the macOS Objective-C++ files (telvaru/**/*.mm) on Debian: clang against
# GNUstep's AppKit headers (libgnustep-gui-dev), with the WebKit and libdispatch declarations of
# this folder, ARC and every warning as an error. It proves the files parse and call what they
# call with the right types; only a Mac can link and run them.
#   denetle.sh KAYNAK_KLASORU CALISMA_KLASORU
set -eu
kaynak=$1
calisma=$2
burasi=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
CLANGXX=${CLANGXX:-clang++}

# GNUstep on Debian is built on GCC's Objective-C runtime, whose object_getClass reads the class
# pointer through `id`, which ARC forbids: the check uses a copy with that one read cast.
gcc_objc=$(gcc -print-file-name=include)
[ -f "$gcc_objc/objc/runtime.h" ] || { echo "GCC'nin objc/runtime.h dosyası yok" >&2; exit 1; }
mkdir -p "$calisma/objc"
sed -e 's/return object->class_pointer;/return ((__bridge struct objc_object *)object)->class_pointer;/' \
    -e 's/#include "\([a-z-]*\.h\)"/#include <objc\/\1>/' \
    "$gcc_objc/objc/runtime.h" > "$calisma/objc/runtime.h"

dosyalar=$(find "$kaynak/telvaru" -name '*.mm' | sort)
[ -n "$dosyalar" ] || { echo "denetlenecek .mm dosyası yok" >&2; exit 1; }
hata=0
for f in $dosyalar; do
  if "$CLANGXX" -x objective-c++ -std=c++20 -fsyntax-only -fobjc-runtime=gnustep-2.0 \
      -fobjc-arc -fblocks -fobjc-exceptions -fexceptions \
      -Wall -Wextra -Werror -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough \
      -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -DGNU_GUI_LIBRARY=1 -DGNU_RUNTIME=1 \
      -fconstant-string-class=NSConstantString \
      -include "$burasi/mac_ekleri.h" \
      -isystem "$calisma" -isystem "$burasi" -isystem /usr/include/GNUstep -isystem "$gcc_objc" \
      -I "$kaynak" "$f"; then
    echo "tamam: ${f#"$kaynak"/}"
  else
    echo "HATA: ${f#"$kaynak"/}" >&2
    hata=1
  fi
done
exit $hata
