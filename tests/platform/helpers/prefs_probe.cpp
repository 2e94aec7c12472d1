// A second process for the preferences, log and bundle tests:
//   prefs_probe write-cases DOMAIN | check-cases DOMAIN
//   prefs_probe set-and-die DOMAIN KEY INTEGER       sets, then kills itself with SIGKILL
//   prefs_probe increment DOMAIN KEY COUNT          COUNT updates of KEY and "shared"
//   prefs_probe expect DOMAIN KEY INTEGER           exit 0 when the suite holds that integer
//   prefs_probe set-standard KEY INTEGER            in the standard defaults
//   prefs_probe log COUNT TAG
//   prefs_probe bundle-report FILE                  what the bundle reader finds, as JSON
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "platform/PrefsCases.h"
#include "platform/UnifiedLog.h"

namespace {

using platform::Defaults;

// Exits with its own code, 2, so a suite that cannot be opened is not mistaken for a mismatch,
// which the checking verbs report as 1.
Defaults suiteOrDie(const std::string& name) {
    auto suite = Defaults::suite(name);
    if (!suite) std::exit(2);
    return *suite;
}

// Writes an absent path as an explicit JSON null, so the key is still present in the report.
nlohmann::json pathOrNull(const std::optional<std::filesystem::path>& p) {
    return p ? nlohmann::json(p->string()) : nlohmann::json(nullptr);
}

int run(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string verb = argv[1];
    // A missing argument reads as an empty string. The number parsers throw on that, and main
    // turns the exception into exit code 70.
    auto arg = [&](int i) -> std::string { return i < argc ? argv[i] : ""; };
    if (verb == "write-cases") {
        auto d = suiteOrDie(arg(2));
        for (auto& c : prefscases::typedValues()) d.set(c.key, c.value);
        return 0;
    }
    if (verb == "check-cases") {
        auto d = suiteOrDie(arg(2));
        int bad = 0;
        // Carries on after a mismatch so that one run names each differing key. A missing value
        // counts as different.
        for (auto& c : prefscases::typedValues()) {
            auto v = d.object(c.key);
            if (!v || !(*v == c.value)) {
                std::fprintf(stderr, "prefs_probe: %s differs\n", c.key);
                ++bad;
            }
        }
        return bad ? 1 : 0;
    }
    if (verb == "set-and-die") {
        suiteOrDie(arg(2)).set(arg(3), std::stoll(arg(4)));
        // SIGKILL cannot be caught, so no destructor or exit handler runs after it. The value
        // survives only if set() had already passed it out of this process.
        std::raise(SIGKILL);
        return 3;
    }
    if (verb == "increment") {
        auto d = suiteOrDie(arg(2));
        std::string key = arg(3);
        int count = std::stoi(arg(4));
        for (int i = 0; i < count; ++i) {
            // Reading and writing happen inside one update call. Two processes running 100 rounds
            // with different keys should leave 100 under each key and 200 under "shared"; a lower
            // total means an update was lost.
            d.update([&](plist::Dict& dict) {
                for (const std::string& k : {key, std::string("shared")}) {
                    auto it = dict.find(k);
                    // An absent key counts from 0. A value that is not an exact integer is also
                    // taken as 0, so it becomes 1.
                    auto n = it == dict.end() ? std::optional<std::int64_t>(0)
                                              : plist::exactInteger(it->second);
                    dict.insert_or_assign(k, n.value_or(0) + 1);
                }
            });
        }
        return 0;
    }
    if (verb == "expect") {
        auto v = suiteOrDie(arg(2)).object(arg(3));
        // A missing value or one with no integer form gives 1, the same code as a different
        // number.
        return v && v->asInteger() && *v->asInteger() == std::stoll(arg(4)) ? 0 : 1;
    }
    if (verb == "set-standard") {
        Defaults::standard().set(arg(2), std::stoll(arg(3)));
        return 0;
    }
    // Each message ends in its index, from 0 to COUNT - 1, so a reader of the log can spot a gap
    // or a change of order.
    if (verb == "log") {
        int count = std::stoi(arg(2));
        for (int i = 0; i < count; ++i)
            platform::unifiedlog::log("test.probe", arg(3), arg(3) + " " + std::to_string(i));
        return 0;
    }
    if (verb == "bundle-report") {
        namespace bundle = platform::bundle;
        auto id = bundle::mainIdentifier();
        nlohmann::json report = {
            {"executable", bundle::executablePath().string()},
            {"bundle", pathOrNull(bundle::enclosingBundlePath())},
            {"identifier", id ? nlohmann::json(*id) : nlohmann::json(nullptr)},
            {"hasInfo", bundle::infoDictionary().has_value()},
            {"guard", pathOrNull(bundle::auxiliaryExecutable("MirlGuard"))},
            {"missingAux", pathOrNull(bundle::auxiliaryExecutable("Nothing"))},
            {"resource", pathOrNull(bundle::resource("cotton@2x.png"))},
            {"missingResource", pathOrNull(bundle::resource("nothing.png"))},
            {"standardDomain", Defaults::standard().domain()},
        };
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the process reports success.
        std::ofstream(arg(2)) << report.dump();
        return 0;
    }
    // An unknown verb gives the same code as a missing one.
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    // Turns a thrown exception, such as a number that does not parse, into a message and exit code
    // 70, so the calling test sees an ordinary exit and not an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prefs_probe: %s\n", e.what());
        return 70;
    }
}
