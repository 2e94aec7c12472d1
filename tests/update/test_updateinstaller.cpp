/*
 * Runs UpdateInstaller::install() on disk images built for each test and checks the outcome, the
 * order of the tools it runs and what it leaves behind. The fixture signs a running copy of build
 * 6 and records its digest; image() then writes an image and returns the matching release for
 * build 7. failure() expects install() to throw and checks that the running copy, the temporary
 * folder, the neighbouring folder and the mounts are as they were. A test that changes the running
 * copy itself must therefore refresh `before` first. The parameterised suite breaks one thing per
 * case and expects the failure of that step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "UpdateFixtures.h"
#include "support/HostFixture.h"
#include "update/UpdateInstaller.h"

namespace {

using namespace updatetest;
using update::Release;
namespace UpdateInstaller = update::UpdateInstaller;
using Kind = UpdateInstaller::Failure::Kind;

// The signer comes from the build's own definition, so the tests follow whatever the build pins.
const std::string kPinned = MIRL_UPDATE_SIGNER;

// Holds the scene that all install tests share. `options`, `running` and `dmg` are what install()
// is given, and `before` is the digest that the running copy is held to.
class UpdateInstallerTest : public mirltest::HostFixture {
public:  // the failure table's rows set the scene through these
    void SetUp() override {
        HostFixture::SetUp();
        options.temporaryFolder = root() / "tmp";
        // An upper bound on a tool's run; the cases with a hanging tool shorten it to 500 ms.
        options.toolTimeLimit = std::chrono::seconds(20);
        fs::create_directories(options.temporaryFolder);
        dmg = root() / "download.dmg";
        // The running copy lives in a folder whose name needs quoting everywhere.
        running = root() / "Apps; $(touch pwned) 'Mirl' \"x\"" / "Mirl Tove.app";
        BundleSpec old;
        old.build = "6";
        old.payload = "old build";
        makeBundle(running, old);
        sign(running, kPinned);
        // Taken after signing, because signing changes the bundle.
        before = treeDigest(running);
    }

    // An image holding `spec`'s bundle under `name`, signed as `identity`; the release for it.
    Release image(const BundleSpec& spec, const std::string& identity = kPinned,
                  const std::string& name = "Mirl Tove.app",
                  const std::function<void(const fs::path&)>& alter = {}) {
        const fs::path source = root() / "image-source";
        // A test may build several images, and a bundle left from the last one would end up in the
        // next.
        fs::remove_all(source);
        makeBundle(source / name, spec);
        // An empty identity leaves the bundle unsigned, while "-" signs it ad hoc.
        if (!identity.empty()) sign(source / name, identity);
        // Runs after signing, so whatever it changes breaks the signature unless it signs again.
        if (alter) alter(source / name);
        makeImage(source, dmg);
        // The digest is that of the finished image, and the build is 7 whatever `spec` says. A
        // spec with build 8 thus gives a sound download that doesn't match its release.
        return Release{"1.7", 7, "file://" + dmg.string(), fileSha256(dmg), std::nullopt};
    }

    // The failure install() throws, with everything of the run cleaned up and the running copy
    // as it was.
    UpdateInstaller::Failure failure(const Release& release) {
        try {
            // Only a Failure is caught; any other exception leaves this method and fails the test.
            UpdateInstaller::install(dmg, release, "app.mirl.Screen", running, options);
        } catch (const UpdateInstaller::Failure& f) {
            expectCleanAndUntouched();
            return f;
        }
        ADD_FAILURE() << "install succeeded";
        // Reached only when install() wrongly succeeds: the test has already failed, and this
        // value just satisfies the return type.
        return UpdateInstaller::Failure::download("none");
    }

    // Call it after image(), so that the hang can affect only the install.
    void hang(const std::string& name) { hostSet("tools.hang", nlohmann::json::array({name})); }

    void expectCleanAndUntouched() {
        EXPECT_EQ(treeDigest(running), before);
        EXPECT_TRUE(fs::is_empty(options.temporaryFolder)) << "work folder left";
        // The running copy is alone in its folder, so any other entry is something the install put
        // there.
        for (const auto& entry : fs::directory_iterator(running.parent_path()))
            EXPECT_EQ(entry.path().filename(), "Mirl Tove.app") << "staging left";
        // Parsing without exceptions turns unreadable text into a discarded value. That contains
        // no key, and so counts as nothing mounted.
        auto state = nlohmann::json::parse(readText(root() / "state.json"), nullptr, false);
        EXPECT_TRUE(!state.contains("mounts") || state["mounts"].empty()) << "still mounted";
    }

    fs::path rootDir() const { return root(); }

    UpdateInstaller::Options options;
    fs::path running;
    fs::path dmg;
    std::string before;
};

TEST_F(UpdateInstallerTest, InstallsASignedNewerBuildInPlace) {
    Release release = image(BundleSpec{});
    // The feed may give the digest in capitals; a leftover staging copy of this build goes.
    std::transform(release.sha256.begin(), release.sha256.end(), release.sha256.begin(), ::toupper);
    writeText(running.parent_path() / ".Mirl-update-7.app" / "junk", "old run");
    UpdateInstaller::install(dmg, release, "app.mirl.Screen", running, options);

    EXPECT_EQ(UpdateInstaller::bundleBuild(running), 7);
    EXPECT_EQ(readText(running / "Contents/Resources/payload.txt"), "new build");
    EXPECT_EQ(tool({"codesign", "--verify", "--deep", "--strict", running.string()}), 0);
    // The new build is the running copy now. With the digest renewed, the call below is left to
    // check for work folders, staging copies and mounts.
    before = treeDigest(running);
    expectCleanAndUntouched();
}

// Each tool run as "NAME FIRST-OPTION", with " -R" when it checks a requirement.
std::vector<std::string> toolRuns(const fs::path& root) {
    auto state = nlohmann::json::parse(readText(root / "state.json"));
    std::vector<std::string> runs;
    for (const auto& run : state["tools"].value("runs", nlohmann::json::array())) {
        std::string line = run[0].get<std::string>();
        const std::string first = run.size() > 1 ? run[1].get<std::string>() : "";
        // hdiutil takes a verb without a dash, which is kept so that attach and detach can be told
        // apart.
        if (line == "hdiutil" || first.rfind('-', 0) == 0) line += " " + first;
        for (const auto& arg : run)
            if (arg.get<std::string>().rfind("-R=", 0) == 0) line += " -R";
        runs.push_back(line);
    }
    return runs;
}

TEST_F(UpdateInstallerTest, RunsItsStepsInOrder) {
    Release release = image(BundleSpec{});
    // Logging starts after the image is built, so the list holds the installer's runs alone.
    hostSet("tools.log", true);
    UpdateInstaller::install(dmg, release, "app.mirl.Screen", running, options);
    // The signature is checked twice, on the mounted bundle before the copy and on the copy once
    // its quarantine mark is gone. The image stays attached until the end.
    EXPECT_EQ(
        toolRuns(root()),
        (std::vector<std::string>{"hdiutil attach", "codesign --verify", "codesign -d",
                                  "codesign --verify -R", "ditto", "xattr -dr", "codesign --verify",
                                  "codesign --verify -R", "hdiutil detach"}));
    auto state = nlohmann::json::parse(readText(root() / "state.json"));
    const auto& attach = state["tools"]["runs"][0];
    // The mount point differs from run to run, so it is read from the log, put back into the
    // expected list and then checked by its shape: temporary folder, "mirl-update-" and a suffix,
    // "mnt".
    const fs::path mountPoint = attach[8].get<std::string>();
    EXPECT_EQ(attach, nlohmann::json::array({"hdiutil", "attach", dmg.string(), "-nobrowse",
                                             "-readonly", "-noautoopen", "-noverify", "-mountpoint",
                                             mountPoint.string()}));
    EXPECT_EQ(mountPoint.filename(), "mnt");
    EXPECT_EQ(mountPoint.parent_path().parent_path(), options.temporaryFolder);
    EXPECT_EQ(mountPoint.parent_path().filename().string().rfind("mirl-update-", 0), 0u);
    // The staging copy sits in a private folder beside the running copy.
    const fs::path staged = state["tools"]["runs"][4][2].get<std::string>();
    EXPECT_EQ(staged.filename(), "Mirl Tove.app");
    EXPECT_EQ(staged.parent_path().parent_path(), running.parent_path());
    // The 7 is the release's build, and the closing dash leaves room for a suffix.
    EXPECT_EQ(staged.parent_path().filename().string().rfind(".Mirl-update-7-", 0), 0u);
}

TEST_F(UpdateInstallerTest, EarlyFailuresRunNoTool) {
    Release release = image(BundleSpec{});
    hostSet("tools.log", true);
    Release damaged = release;
    // As long as a real digest but wrong, so it is the comparison that fails and not the format.
    damaged.sha256 = std::string(64, 'f');
    EXPECT_EQ(failure(damaged).kind(), Kind::checksum);
    // Set only after the checksum case, which needs a folder that can be written to. The release
    // used next has its right digest, so the folder is all that stands in its way.
    hostSet("readOnlyVolumes", nlohmann::json::array({running.parent_path().string()}));
    EXPECT_EQ(failure(release).kind(), Kind::notWritable);
    EXPECT_TRUE(toolRuns(root()).empty());
}

TEST_F(UpdateInstallerTest, ClearsTheQuarantineMarkOfTheCopy) {
    Release release = image(BundleSpec{});
    // A downloaded image is quarantined, and so is everything it holds once attached.
    if (tool({"xattr", "-w", "com.apple.quarantine", "0081;download", dmg.string()}) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    // Attaches the image once by hand to prove that the mark does reach the bundle inside.
    // Otherwise the check at the end could pass without the installer having cleared anything.
    const fs::path probe = root() / "probe";
    fs::create_directories(probe);
    ASSERT_EQ(tool({"hdiutil", "attach", dmg.string(), "-mountpoint", probe.string()}), 0);
    EXPECT_EQ(tool({"xattr", "-p", "com.apple.quarantine", (probe / "Mirl Tove.app").string()}), 0);
    // The image must be detached before install() attaches it again, and the probe folder must be
    // empty to be removed.
    ASSERT_EQ(tool({"hdiutil", "detach", probe.string()}), 0);
    fs::remove(probe);

    UpdateInstaller::install(dmg, release, "app.mirl.Screen", running, options);
    for (const auto& entry : fs::recursive_directory_iterator(running))
        EXPECT_NE(tool({"xattr", "-p", "com.apple.quarantine", entry.path().string()}), 0)
            << entry.path();
}

// One way for an install to fail. `make` runs inside the test, after SetUp(), and may change the
// fixture as well as the release.
struct FailureCase {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<Release(UpdateInstallerTest&)> make;
    Kind kind;
    // When empty, only the kind is checked.
    std::string message;
};

// GoogleTest finds this by its argument's type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateInstallerFailureTest : public UpdateInstallerTest,
                                   public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateInstallerFailureTest, FailsAtItsStepAndLeavesNothing) {
    const FailureCase& c = GetParam();
    Release release = c.make(*this);
    // This also checks that nothing is left behind, whichever step failed.
    auto f = failure(release);
    EXPECT_EQ(f.kind(), c.kind);
    if (!c.message.empty()) {
        EXPECT_EQ(f.what(), c.message);
    }
}

const std::string kSignatureMessage = "The new copy of Mirl Tove failed its signature check.";

INSTANTIATE_TEST_SUITE_P(
    Steps, UpdateInstallerFailureTest,
    ::testing::Values(
        FailureCase{"Checksum",
                    [](UpdateInstallerTest& t) {
                        Release r = t.image(BundleSpec{});
                        // The image itself is sound; only the release's digest differs.
                        r.sha256 = std::string(64, '0');
                        return r;
                    },
                    Kind::checksum, "The download was damaged. Try again."},
        FailureCase{"FolderNotWritable",
                    [](UpdateInstallerTest& t) {
                        Release r = t.image(BundleSpec{});
                        hostSet("readOnlyVolumes",
                                nlohmann::json::array({t.running.parent_path().string()}));
                        return r;
                    },
                    Kind::notWritable, ""},
        FailureCase{"ImageDoesNotAttach",
                    [](UpdateInstallerTest& t) {
                        Release r = t.image(BundleSpec{});
                        std::string bytes = readText(t.dmg);
                        writeText(t.dmg, bytes.substr(0, bytes.size() / 2));  // cut short
                        // The digest is taken again from the shortened file, so that the install
                        // gets past the checksum and fails at attaching.
                        r.sha256 = fileSha256(t.dmg);
                        return r;
                    },
                    Kind::mount, "The update couldn't be opened."},
        FailureCase{"AttachHangs",
                    [](UpdateInstallerTest& t) {
                        t.options.toolTimeLimit = std::chrono::milliseconds(500);
                        Release r = t.image(BundleSpec{});
                        // Attaching never finishes by itself, so the 500 ms limit must end it, and
                        // the timeout is reported like any other failure to open the image.
                        t.hang("hdiutil");
                        return r;
                    },
                    Kind::mount, ""},
        FailureCase{"OtherBundleName",
                    [](UpdateInstallerTest& t) {
                        // Identifier, build and signature are all right here; the folder's name
                        // alone is refused.
                        return t.image(BundleSpec{}, kPinned, "Mirl Tove 2.app");
                    },
                    Kind::notMirl, "The download didn't contain Mirl Tove."},
        FailureCase{"OtherIdentifier",
                    [](UpdateInstallerTest& t) {
                        BundleSpec other;
                        // The reverse of the case above: the expected folder name around another
                        // identifier.
                        other.identifier = "app.mirl.Other";
                        return t.image(other);
                    },
                    Kind::notMirl, ""},
        FailureCase{"SymlinkedBundle",
                    [](UpdateInstallerTest& t) {
                        // Built by hand, because image() makes only real folders. The link leads
                        // to a properly signed bundle in the same image, so the link itself is the
                        // sole reason to refuse it.
                        const fs::path source = t.rootDir() / "image-source";
                        fs::remove_all(source);
                        makeBundle(source / "Real.app", BundleSpec{});
                        sign(source / "Real.app", kPinned);
                        fs::create_symlink("Real.app", source / "Mirl Tove.app");
                        makeImage(source, t.dmg);
                        return Release{"1.7", 7, "file:///x", fileSha256(t.dmg), std::nullopt};
                    },
                    Kind::notMirl, ""},
        FailureCase{"WrongBuild",
                    [](UpdateInstallerTest& t) {
                        BundleSpec other;
                        // Signed by the pinned signer, but build 8 where the release says 7. The
                        // message names the build that was found.
                        other.build = "8";
                        return t.image(other);
                    },
                    Kind::wrongBuild, "The download held a different build (8)."},
        FailureCase{"AdHocSignature",
                    [](UpdateInstallerTest& t) { return t.image(BundleSpec{}, "-"); },
                    Kind::signature, kSignatureMessage},
        FailureCase{"Unsigned", [](UpdateInstallerTest& t) { return t.image(BundleSpec{}, ""); },
                    Kind::signature, kSignatureMessage},
        FailureCase{"OtherSigner",
                    [](UpdateInstallerTest& t) {
                        // The bundle is intact and signed, so this case depends on who signed it.
                        return t.image(BundleSpec{}, "Developer ID Application: Someone Else");
                    },
                    Kind::signature, kSignatureMessage},
        FailureCase{
            "TamperedFile",
            [](UpdateInstallerTest& t) {
                return t.image(BundleSpec{}, kPinned, "Mirl Tove.app", [](const fs::path& bundle) {
                    // Written after image() has signed the bundle, so the file no longer matches
                    // the signature.
                    writeText(bundle / "Contents/Resources/payload.txt", "changed after signing");
                });
            },
            Kind::signature, kSignatureMessage},
        FailureCase{"LinkOutOfTheBundle",
                    [](UpdateInstallerTest& t) {
                        return t.image(
                            BundleSpec{}, kPinned, "Mirl Tove.app", [](const fs::path& bundle) {
                                fs::create_symlink("/etc/passwd", bundle / "Contents/Resources/l");
                                // Signed again with the link in place. The refusal is therefore
                                // due to the link leading outside, not to a signature that is out
                                // of date.
                                sign(bundle, kPinned);
                            });
                    },
                    Kind::signature, kSignatureMessage},
        FailureCase{"SignatureCheckHangs",
                    [](UpdateInstallerTest& t) {
                        Release r = t.image(BundleSpec{});
                        // Shortened only after the image is built, so that the wait for the
                        // hanging check is brief.
                        t.options.toolTimeLimit = std::chrono::milliseconds(500);
                        t.hang("codesign");
                        return r;
                    },
                    Kind::signature, ""},
        FailureCase{"CopyFails",
                    [](UpdateInstallerTest& t) {
                        Release r = t.image(BundleSpec{});
                        // The spaces in front and the line break at the end must not show up in
                        // the message, which quotes the tool's output trimmed.
                        hostSet("tools.fail.ditto", "  ditto: No space left on device\n");
                        return r;
                    },
                    Kind::replace,
                    "Mirl Tove couldn't be replaced (ditto: No space left on device)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateInstallerTest, NotWritableNamesTheFolder) {
    Release release = image(BundleSpec{});
    hostSet("readOnlyVolumes", nlohmann::json::array({running.parent_path().string()}));
    // canReplace() must give the same answer in advance that install() gives by failing.
    EXPECT_FALSE(UpdateInstaller::canReplace(running));
    // The folder's name has quotes, a semicolon and a dollar sign, and must appear in the message
    // exactly as it is on disk.
    EXPECT_EQ(std::string(failure(release).what()),
              "Mirl Tove can't replace itself at " + running.parent_path().string() + ".");
}

TEST_F(UpdateInstallerTest, SignerIsTheRunningCopysWhenItNamesACertificate) {
    const std::string ours = "Developer ID Application: Our Own Build";
    sign(running, ours);
    // Signing again changed the bundle, so failure() needs the new digest to compare with.
    before = treeDigest(running);
    // The pinned signer no longer counts: the running copy names its own.
    EXPECT_EQ(failure(image(BundleSpec{})).kind(), Kind::signature);
    // The same build signed by the running copy's own signer goes through, which shows that the
    // signer alone caused the refusal above.
    UpdateInstaller::install(dmg, image(BundleSpec{}, ours), "app.mirl.Screen", running, options);
    EXPECT_EQ(UpdateInstaller::bundleBuild(running), 7);
}

TEST_F(UpdateInstallerTest, AnAdHocRunningCopyStillNeedsThePinnedSigner) {
    sign(running, "-");
    before = treeDigest(running);
    // Both copies are ad hoc here, and that likeness isn't enough: an ad hoc signature names no
    // certificate, so the pinned signer applies.
    EXPECT_EQ(failure(image(BundleSpec{}, "-")).kind(), Kind::signature);
    UpdateInstaller::install(dmg, image(BundleSpec{}), "app.mirl.Screen", running, options);
    EXPECT_EQ(UpdateInstaller::bundleBuild(running), 7);
}

TEST_F(UpdateInstallerTest, ReadsBuildNumbersStrictly) {
    struct Row {
        const char* text;
        std::int64_t build;
    };
    // The whole text must be a number that fits, or the build is 0: "4.2" doesn't become 4, a
    // leading space isn't skipped, and twenty nines exceed the 64-bit range. A sign is allowed, so
    // -3 comes back as it is.
    for (Row row : {Row{"42", 42}, Row{"+42", 42}, Row{"-3", -3}, Row{"", 0}, Row{"4.2", 0},
                    Row{" 42", 0}, Row{"99999999999999999999", 0}, Row{"+", 0}}) {
        BundleSpec spec;
        spec.build = row.text;
        makeBundle(root() / "b.app", spec);
        EXPECT_EQ(UpdateInstaller::bundleBuild(root() / "b.app"), row.build) << row.text;
    }
    // A bundle that doesn't exist gives 0 as well, not an exception.
    EXPECT_EQ(UpdateInstaller::bundleBuild(root() / "missing.app"), 0);
}

TEST_F(UpdateInstallerTest, HashesAFileAndFailsOnAMissingOne) {
    // "abc" is a standard SHA-256 test input with a published digest, so the hash is checked
    // against a value from outside this code.
    writeText(root() / "f", "abc");
    EXPECT_EQ(UpdateInstaller::sha256(root() / "f"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    try {
        UpdateInstaller::sha256(root() / "none");
        ADD_FAILURE();
    } catch (const UpdateInstaller::Failure& f) {
        // An unreadable file has the same kind as a wrong digest, so callers handle both in one
        // place.
        EXPECT_EQ(f.kind(), Kind::checksum);
    }
}

// The checker makes its options at launch: a TMPDIR that names no folder must not end the program.
TEST(UpdateInstallerOptionsTest, ATemporaryFolderThatIsNoneFallsBackToTmp) {
    const char* was = std::getenv("TMPDIR");
    // Copied at once, because setenv may invalidate the pointer that getenv returned. Afterwards
    // `was` serves only to tell whether the variable was set.
    const std::string saved = was ? was : "";
    // The first path doesn't exist; the second does, but is a file and not a folder.
    for (const char* bad : {"/nonexistent/mirl", "/etc/passwd"}) {
        ::setenv("TMPDIR", bad, 1);
        // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore TMPDIR
        // for later tests.
        EXPECT_EQ(UpdateInstaller::Options().temporaryFolder, fs::path("/tmp")) << bad;
    }
    if (was)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

}  // namespace
