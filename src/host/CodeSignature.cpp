/*
 * Signs a bundle by writing a JSON record of its contents, and checks bundles against that record.
 * sign and verify both go through seal, which maps each file to its SHA-256 and each link to its
 * target, so verifying means sealing again and comparing the two maps. designatedRequirement turns
 * the stored record into a requirement text, and satisfies parses such text with Lexer and tests
 * it against a bundle's record. No state is kept between calls: everything passes through the
 * signature file, so sign has to come first.
 */
#include "host/CodeSignature.h"

#include <openssl/evp.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace host::codesignature {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kSignatureDir = "Contents/_CodeSignature";
constexpr const char* kSignatureFile = "Contents/_CodeSignature/CodeResources";
constexpr const char* kFormat = "mirl-signature 1";

std::string hex(const unsigned char* bytes, unsigned size) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    // The high four bits come first, so the byte 0xAB gives "ab" and the text is twice as long as
    // the input.
    for (unsigned i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return hex(digest, size);
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only a failed read is an error. An empty file sets the fail bit on `bytes`, not on `in`, and
    // so comes back as an empty string.
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// Answers an empty string whenever the property list is missing, does not parse or holds no string
// under the key; sign then falls back to the bundle's name.
std::string bundleIdentifier(const fs::path& bundle) {
    auto bytes = readFile(bundle / "Contents" / "Info.plist");
    if (!bytes) return {};
    plist_t root = nullptr;
    plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
    std::string identifier;
    if (root && plist_get_node_type(root) == PLIST_DICT) {
        plist_t item = plist_dict_get_item(root, "CFBundleIdentifier");
        if (item && plist_get_node_type(item) == PLIST_STRING) {
            uint64_t length = 0;
            if (const char* text = plist_get_string_ptr(item, &length))
                identifier.assign(text, length);
        }
    }
    if (root) plist_free(root);
    return identifier;
}

// Every file and link below the bundle but the signature itself: relative path -> seal.
std::optional<Json> seal(const fs::path& bundle, std::string& error) {
    Json files = Json::object();
    std::error_code ec;
    // The iterator does not descend into linked directories, so a link is sealed as a link and
    // what it points to is left out. An iteration error ends the loop and is reported after it.
    for (auto it = fs::recursive_directory_iterator(bundle, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(bundle).generic_string();
        // Just the directory and the signature file are exempt, since the file cannot contain its
        // own hash. Anything else placed in that directory is sealed like other files.
        if (rel == kSignatureDir || rel == kSignatureFile) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) {
            error = it->path().string() + ": cannot read";
            return std::nullopt;
        }
        if (S_ISLNK(st.st_mode)) {
            // A link is stored as an object and a file as a plain string, which is how verify
            // tells them apart. Directories get no entry, so an empty one leaves no trace in the
            // seal.
            files[rel] = Json{{"link", fs::read_symlink(it->path(), ec).string()}};
        } else if (S_ISREG(st.st_mode)) {
            auto bytes = readFile(it->path());
            if (!bytes) {
                error = it->path().string() + ": cannot read";
                return std::nullopt;
            }
            files[rel] = sha256(*bytes);
        }
    }
    if (ec) {
        error = bundle.string() + ": " + ec.message();
        return std::nullopt;
    }
    return files;
}

// Has three outcomes: nullopt when there is no signature file to read, a null Json when its
// contents are not in the expected form, and otherwise the record. Callers must rule out the first
// two before indexing into it.
std::optional<Json> readSignature(const fs::path& bundle) {
    auto bytes = readFile(bundle / kSignatureFile);
    if (!bytes) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the first test below.
    Json signature = Json::parse(*bytes, nullptr, false);
    if (!signature.is_object() || signature.value("format", "") != kFormat ||
        !signature.contains("identifier") || !signature["identifier"].is_string() ||
        !signature.contains("files") || !signature["files"].is_object() ||
        !signature.contains("signer") ||
        !(signature["signer"].is_string() || signature["signer"].is_null()))
        return Json();  // present but unreadable
    return signature;
}

// Covers the identifier and the seals but not the signer. Json objects keep their keys sorted, so
// equal contents dump to the same text and hash alike. Of the 64 hex digits the first 40 are kept,
// that is 20 bytes.
std::string cdhash(const Json& signature) {
    return sha256(signature["identifier"].get<std::string>() + "\n" + signature["files"].dump())
        .substr(0, 40);
}

// Escapes quotes and backslashes, so a"b becomes "a\"b"; Lexer::string undoes it.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A tokenizer for the requirement subset: words, '=', and quoted strings (with an optional H
// prefix for hashes).
struct Token {
    enum Kind { Word, String, Hash, Equals, End, Bad } kind;
    std::string text;
};

// Hands out one token per call and answers End again and again once the text is used up. It keeps
// a reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const std::string& text) : s_(text) {}
    Token next() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
        if (i_ >= s_.size()) return {Token::End, {}};
        if (s_[i_] == '=') return ++i_, Token{Token::Equals, "="};
        if (s_[i_] == '"') return string(Token::String);
        // An H is a hash prefix only when a quote follows directly; otherwise it begins an
        // ordinary word.
        if (s_[i_] == 'H' && i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
            ++i_;
            return string(Token::Hash);
        }
        std::string word;
        while (i_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
            word += s_[i_++];
        if (word.empty()) return {Token::Bad, {}};
        return {Token::Word, word};
    }

private:
    // Entered with the position on the opening quote and leaves it just past the closing one. Text
    // that ends before a closing quote gives Bad.
    Token string(Token::Kind kind) {
        std::string text;
        for (++i_; i_ < s_.size(); ++i_) {
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
                text += s_[++i_];
            } else if (s_[i_] == '"') {
                ++i_;
                return {kind, text};
            } else {
                text += s_[i_];
            }
        }
        return {Token::Bad, {}};
    }
    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace

std::string sign(const fs::path& bundle, const std::string& identity, const std::string& identifier,
                 bool force) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a bundle is turned down as well.
    if (!fs::is_directory(fs::symlink_status(bundle, ec)))
        return bundle.string() + ": No such file or directory";
    if (!force && fs::exists(bundle / kSignatureFile, ec))
        return bundle.string() + ": is already signed";
    if (identity.empty()) return "no identity found";
    std::string error;
    auto files = seal(bundle, error);
    if (!files) return error;
    // The given identifier wins, then the one in Info.plist, then the directory's name without its
    // extension: "Foo.app" gives "Foo".
    std::string id = identifier.empty() ? bundleIdentifier(bundle) : identifier;
    if (id.empty()) id = bundle.stem().string();
    // The identity "-" is stored as a null signer, which later makes the requirement a cdhash
    // instead of a certificate name.
    Json signature{{"format", kFormat},
                   {"identifier", id},
                   {"signer", identity == "-" ? Json() : Json(identity)},
                   {"files", *files}};
    fs::create_directories(bundle / kSignatureDir, ec);
    std::ofstream out(bundle / kSignatureFile, std::ios::binary | std::ios::trunc);
    out << signature.dump(1) << "\n";
    // Also catches a directory that could not be created or a file that did not open, as the
    // stream has failed by then.
    if (!out.flush()) return bundle.string() + ": cannot write the signature";
    return {};
}

std::string verify(const fs::path& bundle, bool strict) {
    auto signature = readSignature(bundle);
    if (!signature) return bundle.string() + ": code object is not signed at all";
    if (signature->is_null())
        return bundle.string() + ": invalid signature (code or signature have been modified)";
    std::string error;
    auto files = seal(bundle, error);
    if (!files) return error;
    // Comparing the whole maps catches changed, removed and added files alike.
    if (*files != (*signature)["files"])
        return bundle.string() + ": a sealed resource is missing or invalid";
    if (strict) {
        const fs::path root = bundle.lexically_normal();
        for (const auto& [rel, entry] : files->items()) {
            if (!entry.is_object()) continue;
            const fs::path target = entry["link"].get<std::string>();
            // Resolved by text alone, so the target need not exist. In Contents/a, the target ../b
            // resolves to b inside the bundle, while ../../b lands beside it and gives a relative
            // path starting with "..", which is refused.
            const fs::path resolved =
                (target.is_absolute() ? target : (root / rel).parent_path() / target)
                    .lexically_normal();
            const auto inside = resolved.lexically_relative(root);
            if (target.is_absolute() || inside.empty() || *inside.begin() == "..")
                return bundle.string() + ": invalid destination for symbolic link in bundle";
        }
    }
    return {};
}

// The text is in the form satisfies reads, so a bundle meets its own requirement. With a named
// signer it leaves the contents out and still holds after the files change and are signed again; a
// cdhash does not.
std::optional<std::string> designatedRequirement(const fs::path& bundle) {
    auto signature = readSignature(bundle);
    if (!signature || signature->is_null()) return std::nullopt;
    const Json& signer = (*signature)["signer"];
    if (signer.is_null()) return "cdhash H\"" + cdhash(*signature) + "\"";
    return "identifier " + quoted((*signature)["identifier"].get<std::string>()) +
           " and certificate leaf = " + quoted(signer.get<std::string>());
}

// Takes clauses joined by "and", and every one must hold. It judges the stored record and does not
// hash the files; that is verify's part. Empty text, unknown words and a trailing "and" all answer
// false.
bool satisfies(const fs::path& bundle, const std::string& requirement) {
    auto signature = readSignature(bundle);
    if (!signature || signature->is_null()) return false;
    Lexer lexer(requirement);
    bool any = false;
    for (;;) {
        Token t = lexer.next();
        if (t.kind != Token::Word) return false;
        if (t.text == "identifier") {
            Token value = lexer.next();
            if (value.kind != Token::String || value.text != (*signature)["identifier"])
                return false;
        } else if (t.text == "certificate") {
            // The declarators are evaluated from left to right, so the three tokens are read in
            // the order of the text.
            Token leaf = lexer.next(), equals = lexer.next(), value = lexer.next();
            const Json& signer = (*signature)["signer"];
            if (leaf.kind != Token::Word || leaf.text != "leaf" || equals.kind != Token::Equals ||
                value.kind != Token::String || !signer.is_string() || signer != value.text)
                return false;
        } else if (t.text == "cdhash") {
            Token value = lexer.next();
            if (value.kind != Token::Hash || value.text != cdhash(*signature)) return false;
        } else {
            return false;
        }
        any = true;
        Token joint = lexer.next();
        if (joint.kind == Token::End) return any;
        if (joint.kind != Token::Word || joint.text != "and") return false;
    }
}

}  // namespace host::codesignature
