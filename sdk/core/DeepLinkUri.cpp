#include "sdk/core/DeepLinkUri.h"

#include <cstdint>

namespace OrvixSDK {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that passed IsHex; others would give a meaningless number. 'C' gives 12.
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
bool IsUnreserved(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
// Path characters (pchar and '/'); query and fragment also allow '?'.
bool IsPathChar(char c) {
    // '%' is let through here because Decode checks the two digits after it.
    return IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '%';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF) without control
// characters, so decoded parts are safe to log and to write as JSON.
bool IsCleanUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) return false;
            ++i;
            continue;
        }
        // n counts the continuation bytes and cp starts with the lead byte's payload bits; each
        // continuation byte then adds six. E2 82 AC goes 0x2, 0x82, 0x20AC.
        size_t n;
        uint32_t cp;
        if ((b & 0xE0) == 0xC0) {
            n = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;  // the sequence is cut short
        for (size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by n: the smallest code point that needs that many continuation bytes. C0 AF
        // decodes to 0x2F, below 0x80, so it is refused as overlong.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x80 && cp <= 0x9F) return false;  // C1 controls
        i += n + 1;
    }
    return true;
}

// Decodes percent escapes (and '+' as a space when asked); none when an escape is broken or
// the result is not clean UTF-8.
std::optional<std::string> Decode(std::string_view s, bool plusIsSpace) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            // Both digits must lie inside the text, so "%4" at the end is refused before s[i + 2]
            // is read.
            if (i + 2 >= s.size()) return std::nullopt;
            if (!IsHex(s[i + 1]) || !IsHex(s[i + 2])) return std::nullopt;
            // "%C3" gives 12 * 16 + 3 = 195. Output is not scanned again, so "%2541" becomes
            // "%41", and "%2B" stays a plus even when '+' means a space.
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    // Checked after all escapes are decoded, since one character may span several of them, as in
    // "%C3%A9".
    if (!IsCleanUtf8(out)) return std::nullopt;
    return out;
}

bool ParseAuthority(std::string_view authority, DeepLinkUri& uri) {
    // User info may carry credentials: it is checked and dropped.
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        for (char c : authority.substr(0, at))
            if (!IsUnreserved(c) && !IsSubDelim(c) && c != ':' && c != '%') return false;
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed host contains colons of its own, so the port is looked for only after ']'.
    // "[::1]:8080" gives host "[::1]", brackets kept, and port 8080.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        for (char c : host.substr(1, host.size() - 2))
            if (!IsHex(c) && c != ':' && c != '.') return false;
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
    } else {
        // Splits at the first colon; a second one falls into the port and fails the digit check.
        const size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        for (char c : host)
            if (!IsUnreserved(c) && !IsSubDelim(c)) return false;
    }
    if (!port.empty()) {
        // Five digits keep the value at 99999 or less, so it cannot overflow before the range
        // check. An empty port, as in "host:", leaves uri.Port as it was.
        if (port.size() > 5) return false;
        int value = 0;
        for (char c : port) {
            if (!IsDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 65535) return false;
        uri.Port = value;
    }
    uri.Host.clear();
    for (char c : host) uri.Host.push_back(Lower(c));
    return true;
}

// "a=1&&b&=x" yields a with "1" and b with an empty value: empty parts and empty keys are skipped.
// On failure, parameters already added remain in uri, so the caller must discard it, as Parse
// does.
bool ParseQuery(std::string_view query, DeepLinkUri& uri) {
    size_t count = 0;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        // Counted before decoding, so parts later dropped for an empty key use up the limit too.
        if (++count > DeepLinkUri::MaxParameters) return false;
        // Only the first '=' separates, so "a=b=c" gives the value "b=c".
        const size_t eq = part.find('=');
        auto key = Decode(part.substr(0, eq), true);
        auto value = Decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), true);
        if (!key || !value) return false;
        if (key->empty()) continue;
        uri.QueryParameters.emplace_back(std::move(*key), std::move(*value));
    }
    return true;
}

}  // namespace

std::optional<DeepLinkUri> DeepLinkUri::Parse(std::string_view text) {
    if (text.empty() || text.size() > MaxLength) return std::nullopt;
    // Holds whether char is signed or not: bytes from 0x80 up are either negative or above 0x7F.
    for (char c : text)
        if (c <= 0x20 || c >= 0x7F) return std::nullopt;  // spaces, controls and raw non-ASCII bytes

    DeepLinkUri uri;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(text[0])) return std::nullopt;
    for (char c : text.substr(0, colon)) {
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        uri.Scheme.push_back(Lower(c));
    }
    std::string_view rest = text.substr(colon + 1);

    // The fragment is cut off first because it may contain '?' and '/', and the query next because
    // it may contain "//". Another order would split inside them.
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        uri.Fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
        for (char c : uri.Fragment)
            if (!IsPathChar(c) && c != '?') return std::nullopt;
        // Only tests that the escapes decode; Fragment itself stays encoded, as Query does.
        if (!Decode(uri.Fragment, false)) return std::nullopt;
    }
    const size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        uri.Query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
        for (char c : uri.Query)
            if (!IsPathChar(c) && c != '?') return std::nullopt;
        if (!ParseQuery(uri.Query, uri)) return std::nullopt;
    }
    // Without "//" there is no authority: "app:open/x" has the path "open/x" and no host is
    // parsed.
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        const size_t slash = rest.find('/');
        if (!ParseAuthority(rest.substr(0, slash), uri)) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    for (char c : rest)
        if (!IsPathChar(c)) return std::nullopt;
    // Decoded after the split, so an escaped "%2F" cannot end the host, but in Path it looks like
    // any other '/'. A '+' stays a plus here.
    auto path = Decode(rest, false);
    if (!path) return std::nullopt;
    uri.Path = std::move(*path);
    return uri;
}

}  // namespace OrvixSDK
