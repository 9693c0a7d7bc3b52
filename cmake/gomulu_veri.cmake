# Turns a data file into a C++ source holding its bytes, so that the program never has to find the
# file at run time. Run as: cmake -DGIRDI=... -DCIKTI=... -DAD=... -P gomulu_veri.cmake
file(READ "${GIRDI}" ONALTILI HEX)
string(LENGTH "${ONALTILI}" UZUNLUK)
math(EXPR BOYUT "${UZUNLUK} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BAYTLAR "${ONALTILI}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" BAYTLAR "${BAYTLAR}")
file(WRITE "${CIKTI}.tmp"
"// Generated from ${GIRDI} by cmake/gomulu_veri.cmake; do not edit.
#include <cstddef>
namespace telvaru {
extern const unsigned char ${AD}[] = {
${BAYTLAR}0x00};
extern const std::size_t ${AD}_BOYUTU = ${BOYUT};
}  // namespace telvaru
")
file(COPY_FILE "${CIKTI}.tmp" "${CIKTI}" ONLY_IF_DIFFERENT)
file(REMOVE "${CIKTI}.tmp")
