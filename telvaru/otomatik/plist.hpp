// A small XML property-list writer and reader: dictionaries, arrays, strings, booleans, integers
// and reals, as much as the launch agent file needs. Values are held as Json: an object is a
// dictionary, an array an array, a text a string.
#pragma once

#include "telvaru/ortak/json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace telvaru {

// The XML property list of `deger`: UTF-8, Apple's declaration and document type, tab indents,
// dictionary keys in alphabetical (byte) order. Characters special to XML are escaped. Throws
// std::system_error (illegal byte sequence) for what XML 1.0 cannot hold: invalid UTF-8, control
// characters other than tab, line feed and carriage return, null values.
std::string plist_yaz(const Json& deger);

// The value of an XML property list, or absent when the text is not a valid one: not UTF-8,
// malformed XML, unknown elements or entities, a dictionary whose keys and values do not pair up
// or repeat a key, more than one top-level value, nesting deeper than 64, integers beyond 64 bits.
std::optional<Json> plist_oku(std::string_view metin);

// Whether XML 1.0 allows the character `c` in a document.
bool xml_karakteri(char32_t c);

// `metin` with & < > " ' written as XML entities.
std::string xml_kacis(std::string_view metin);

}  // namespace telvaru
