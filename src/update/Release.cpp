/*
 * Reads and writes the JSON description of a release and examines addresses. decode() demands that
 * the address parses but not that its scheme is accepted; that is a separate question for
 * isAcceptedScheme().
 */
#include "update/Release.h"

#include <QString>
#include <QUrl>
#include <cctype>
#include <limits>

#include <nlohmann/json.hpp>

namespace update {
namespace {

using Json = nlohmann::json;

// The pointer refers into the object, so it is valid only while that object lives unchanged;
// decode() copies the strings before its document goes.
const std::string* stringMember(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// An integer within 64 signed bits; a real (even 30.0) is not an integer.
std::optional<std::int64_t> integerMember(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, so values above the signed maximum must
    // be refused before the cast.
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

}  // namespace

std::optional<Release> Release::decode(std::string_view json) {
    const Json document = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    const std::string* version = stringMember(document, "version");
    const auto build = integerMember(document, "build");
    const std::string* url = stringMember(document, "url");
    const std::string* sha256 = stringMember(document, "sha256");
    if (!version || !build || !url || !sha256 || !parsesAsAddress(*url)) return std::nullopt;
    Release release{*version, *build, *url, *sha256, std::nullopt};
    // Missing and null notes both mean none; any other non-string value rejects the release.
    if (auto it = document.find("notes"); it != document.end() && !it->is_null()) {
        if (!it->is_string()) return std::nullopt;
        release.notes = it->get<std::string>();
    }
    return release;
}

std::string Release::encode() const {
    nlohmann::ordered_json object{
        {"version", version}, {"build", build}, {"url", url}, {"sha256", sha256}};
    // Left out when absent, which decode() reads back as no notes.
    if (notes) object["notes"] = *notes;
    return object.dump();
}

std::string schemeOf(std::string_view address) {
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) return {};
    for (std::size_t i = 1; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c == ':') return std::string(address.substr(0, i));
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool parsesAsAddress(const std::string& address) {
    if (address.empty()) return false;
    // Strict mode makes QUrl refuse malformed input instead of repairing it.
    return QUrl(QString::fromStdString(address), QUrl::StrictMode).isValid();
}

bool isAcceptedScheme(std::string_view address) {
    const std::string scheme = schemeOf(address);
    // The comparison is case-sensitive, and an address without a scheme gives "", which matches
    // neither.
    return scheme == "https" || scheme == "file";
}

}  // namespace update
