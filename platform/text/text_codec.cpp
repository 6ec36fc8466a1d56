#include "platform/text/text_codec.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/text/icu_converter.h"
#include "platform/text/utf8.h"

namespace qm {

namespace {

// The converter for encoding; throws for an unknown encoding.
IcuConverter openConverter(const std::string& encoding) {
  // An empty name would open ICU's own default converter.
  IcuConverter converter = encoding.empty() ? nullptr : openIcuConverter(encoding);
  if (converter == nullptr) throw std::runtime_error("unknown encoding \"" + encoding + "\"");
  return converter;
}

std::int32_t checkedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
    throw std::length_error("text too long to convert");
  }
  return static_cast<std::int32_t>(size);
}

// isValidUtf8, refusing text too long to convert as the conversions do.
bool validUtf8(std::string_view bytes) {
  checkedLength(bytes.size());
  return isValidUtf8(bytes);
}

std::u16string utf16Of(std::string_view utf8) {
  const std::int32_t length = checkedLength(utf8.size());
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  std::int32_t units = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), length, &units, utf8.data(), length, &status);
  if (U_FAILURE(status)) throw std::runtime_error("text is not valid UTF-8");
  out.resize(static_cast<std::size_t>(units));
  return out;
}

std::string utf8FromPath(const std::u16string& utf16) {
  const std::int32_t length = checkedLength(utf16.size());
  std::string out(static_cast<std::size_t>(length) * 3, '\0');
  std::int32_t bytes = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &bytes, utf16.data(), length, &status);
  if (U_FAILURE(status)) throw std::runtime_error("text is not valid UTF-16");
  out.resize(static_cast<std::size_t>(bytes));
  return out;
}

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Converts bytes to UTF-16 with the converter's current callback, flushing its state at the
// end when flush is set (else a character cut at the end waits in it for the next bytes); on a
// stopping error throws with the offending bytes and their offset, counted from start (the
// offset of bytes in the whole text).
std::u16string toUtf16(UConverter* converter, std::string_view bytes, const std::string& encoding,
                       std::uint64_t start = 0, bool flush = true) {
  std::u16string out(bytes.size() + 16, u'\0');
  const char* source = bytes.data();
  const char* const sourceLimit = bytes.data() + bytes.size();
  std::size_t written = 0;
  for (;;) {
    UChar* target = out.data() + written;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, out.data() + out.size(), &source, sourceLimit, nullptr, flush,
                   &status);
    written = static_cast<std::size_t>(target - out.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(out.size() * 2);
      continue;
    }
    if (U_FAILURE(status)) {
      char invalid[32];
      std::int8_t length = sizeof invalid;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(converter, invalid, &length, &ignored);
      // The invalid bytes may have begun in earlier bytes that wait in the converter.
      const std::uint64_t offset =
          start + static_cast<std::uint64_t>(source - bytes.data()) - static_cast<std::uint64_t>(length);
      std::string what = length > 0 ? "byte " + hexByte(static_cast<unsigned char>(invalid[0])) : "bytes";
      if (status == U_TRUNCATED_CHAR_FOUND) what = "truncated sequence";
      throw std::runtime_error("cannot decode " + what + " at offset " + std::to_string(offset) + " as " +
                               encoding);
    }
    out.resize(written);
    return out;
  }
}

// The code point of the character a stopped conversion could not encode.
UChar32 unencodableCharacter(UConverter* converter) {
  UChar invalid[4];
  std::int8_t length = 4;
  UErrorCode ignored = U_ZERO_ERROR;
  ucnv_getInvalidUChars(converter, invalid, &length, &ignored);
  if (length == 2 && U16_IS_LEAD(invalid[0]) && U16_IS_TRAIL(invalid[1])) {
    return U16_GET_SUPPLEMENTARY(invalid[0], invalid[1]);
  }
  return length > 0 ? invalid[0] : 0xFFFD;
}

// Stops at every character the encoding can't hold. (ICU's own stop callback lets default
// ignorable characters such as the soft hyphen vanish without a word.)
void stopAtEveryCharacter(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                          UConverterCallbackReason, UErrorCode*) {}

// Converts UTF-16 text to bytes. A character the encoding can't hold stops the conversion
// with an error, or, when escaping, is replaced by its escape converted in its place.
std::string fromUtf16(UConverter* converter, const std::u16string& text, const std::string& encoding,
                      bool escaping) {
  std::string out(text.size() * 2 + 64, '\0');
  std::size_t written = 0;
  // Converts source up to limit, growing out as needed; returns the status of the stop.
  const auto convert = [&](const UChar*& source, const UChar* limit, bool flush) {
    for (;;) {
      char* target = out.data() + written;
      UErrorCode status = U_ZERO_ERROR;
      ucnv_fromUnicode(converter, &target, out.data() + out.size(), &source, limit, nullptr, flush, &status);
      written = static_cast<std::size_t>(target - out.data());
      if (status != U_BUFFER_OVERFLOW_ERROR) return status;
      out.resize(out.size() * 2);
    }
  };
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter, stopAtEveryCharacter, nullptr, nullptr, nullptr, &status);
  const UChar* source = text.data();
  for (;;) {
    status = convert(source, text.data() + text.size(), true);
    if (U_SUCCESS(status)) break;
    const UChar32 c = unencodableCharacter(converter);
    if (escaping && (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND)) {
      const std::string escape = escapeOf(static_cast<char32_t>(c));
      const std::u16string units(escape.begin(), escape.end());  // the escape is ASCII
      const UChar* escapeSource = units.data();
      if (U_SUCCESS(convert(escapeSource, units.data() + units.size(), false))) continue;
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    throw std::runtime_error(std::string("cannot encode character ") + name + " as " + encoding);
  }
  out.resize(written);
  return out;
}

std::string decodeWith(std::string_view bytes, const std::string& encoding, UConverterToUCallback callback) {
  IcuConverter converter = openConverter(encoding);
  if (isUtf8Converter(converter.get()) && validUtf8(bytes)) return std::string(bytes);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), callback, nullptr, nullptr, nullptr, &status);
  return utf8FromPath(toUtf16(converter.get(), bytes, encoding));
}

// UTF-8 to bytes in encoding, as encodeEscaping when escaping, else as encodeStrict.
std::string encodeWith(std::string_view utf8, const std::string& encoding, bool escaping) {
  IcuConverter converter = openConverter(encoding);
  if (isUtf8Converter(converter.get())) {
    if (!validUtf8(utf8)) throw std::runtime_error("text is not valid UTF-8");
    return std::string(utf8);
  }
  return fromUtf16(converter.get(), utf16Of(utf8), encoding, escaping);
}

// Writes each byte that is no character in the encoding as the lone surrogate U+DC00 + byte,
// which no decoder gives for a character, so that utf8KeepingBytes can put the byte back.
void keepUndecodedBytes(const void*, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                        UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // a reset, close or clone: nothing to write
  *status = U_ZERO_ERROR;
  for (int32_t i = 0; i < length; ++i) {
    const auto kept = static_cast<UChar>(0xDC00 | static_cast<unsigned char>(bytes[i]));
    ucnv_cbToUWriteUChars(args, &kept, 1, 0, status);
  }
}

// UTF-16 text from keepUndecodedBytes to UTF-8, each kept byte put back as it was.
std::string utf8KeepingBytes(const std::u16string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    const char32_t next = i + 1 < text.size() ? text[i + 1] : 0;
    if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      ++i;
    } else if ((unit & 0xFF00) == 0xDC00) {
      out.push_back(static_cast<char>(unit & 0xFF));
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

// Writes a character the encoding can't hold as its own UTF-8 bytes.
void keepUnencodableCharacters(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                               UChar32 character, UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  *status = U_ZERO_ERROR;
  std::string bytes;
  appendUtf8(bytes, static_cast<char32_t>(character));
  ucnv_cbFromUWriteBytes(args, bytes.data(), static_cast<int32_t>(bytes.size()), 0, status);
}

// Appends valid UTF-8 text to out in the converter's encoding, with keepUnencodableCharacters.
void appendEncoded(UConverter* converter, std::string_view utf8, std::string& out) {
  if (utf8.empty()) return;
  const std::u16string text = utf16Of(utf8);
  const std::int32_t length = checkedLength(text.size());
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t size = ucnv_fromUChars(converter, nullptr, 0, text.data(), length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    throw std::runtime_error("cannot encode a name");
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(size));
  status = U_ZERO_ERROR;
  ucnv_fromUChars(converter, out.data() + start, size, text.data(), length, &status);
  if (U_FAILURE(status)) throw std::runtime_error("cannot encode a name");
}

}  // namespace

std::string decodeKeepingBytes(std::string_view bytes, const std::string& encoding) {
  IcuConverter converter = openConverter(encoding);
  if (isUtf8Converter(converter.get())) return std::string(bytes);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), keepUndecodedBytes, nullptr, nullptr, nullptr, &status);
  return utf8KeepingBytes(toUtf16(converter.get(), bytes, encoding));
}

std::string encodeKeepingBytes(std::string_view text, const std::string& encoding) {
  IcuConverter converter = openConverter(encoding);
  if (isUtf8Converter(converter.get())) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter.get(), keepUnencodableCharacters, nullptr, nullptr, nullptr, &status);
  std::string out;
  // Each run of valid UTF-8 is converted; the bytes between runs go through as they are.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (nextUtf8(text, i)) continue;
    appendEncoded(converter.get(), text.substr(runStart, at - runStart), out);
    out.append(text.substr(at, i - at));
    runStart = i;
  }
  appendEncoded(converter.get(), text.substr(runStart), out);
  return out;
}

std::string decodeStrict(std::string_view bytes, const std::string& encoding) {
  return decodeWith(bytes, encoding, UCNV_TO_U_CALLBACK_STOP);
}

// UTF-8 goes through as it is while it is valid, a cut character held back for the next
// piece; from the first piece that isn't, ICU decodes the rest, as decodeStrict does.
struct StrictDecoder::Impl {
  explicit Impl(const std::string& name) : encoding(name), converter(openConverter(name)) {
    utf8 = isUtf8Converter(converter.get());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  std::string encoding;
  IcuConverter converter;
  bool utf8 = false;
  std::string held;         // the start of a UTF-8 character cut at the end of the last piece
  std::uint64_t start = 0;  // the offset of held, or of the next bytes, in the whole text
};

StrictDecoder::StrictDecoder(const std::string& encoding) : impl_(std::make_unique<Impl>(encoding)) {}
StrictDecoder::~StrictDecoder() = default;

void StrictDecoder::decode(std::string_view bytes, std::string& text) {
  Impl& d = *impl_;
  if (d.utf8) {
    text.assign(d.held);
    text.append(bytes);
    const std::size_t whole = wholeUtf8Length(text);
    if (validUtf8(std::string_view(text).substr(0, whole))) {
      d.held.assign(text, whole);
      d.start += whole;
      text.resize(whole);
      return;
    }
    d.utf8 = false;
    d.held.clear();
    const std::u16string decoded = toUtf16(d.converter.get(), text, d.encoding, d.start, false);
    d.start += text.size();
    text = utf8FromPath(decoded);
    return;
  }
  const std::u16string decoded = toUtf16(d.converter.get(), bytes, d.encoding, d.start, false);
  d.start += bytes.size();
  text = utf8FromPath(decoded);
}

void StrictDecoder::finish() {
  Impl& d = *impl_;
  if (d.utf8 && d.held.empty()) return;
  toUtf16(d.converter.get(), d.held, d.encoding, d.start, true);
}

std::string decodeDropping(std::string_view bytes, const std::string& encoding) {
  return decodeWith(bytes, encoding, UCNV_TO_U_CALLBACK_SKIP);
}

std::string encodeStrict(std::string_view utf8, const std::string& encoding) {
  return encodeWith(utf8, encoding, false);
}

std::string encodeEscaping(std::string_view utf8, const std::string& encoding) {
  return encodeWith(utf8, encoding, true);
}

std::string escapeOf(char32_t character) {
  const auto c = static_cast<UChar32>(character);
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  if (U_SUCCESS(status) && length > 0)
    return "\\N{" + std::string(name, static_cast<std::size_t>(length)) + "}";
  char escape[16];
  const auto value = static_cast<unsigned long>(character);
  if (character < 0x100)
    std::snprintf(escape, sizeof escape, "\\x%02lx", value);
  else if (character < 0x10000)
    std::snprintf(escape, sizeof escape, "\\u%04lx", value);
  else
    std::snprintf(escape, sizeof escape, "\\U%08lx", value);
  return escape;
}

}  // namespace qm
