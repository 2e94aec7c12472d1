#pragma once
// The system tools of the simulated Mac: hdiutil, codesign, ditto, xattr and open, with the
// arguments the application passes them and the ones a release needs to make its image.
// `mirl-host tool NAME ARGS...` runs one; the platform layer maps each tool's path to that.
//
//   hdiutil create -srcfolder DIR [-volname N] [-format F] [-ov] IMAGE
//   hdiutil attach IMAGE [-nobrowse] [-readonly] [-noautoopen] [-noverify] -mountpoint DIR
//     (the image's com.apple.quarantine mark, a user extended attribute, goes on what it holds)
//   hdiutil detach DIR [-force]
//   codesign --sign IDENTITY|- [--force] [--deep] [--identifier ID] BUNDLE
//   codesign --verify [--deep] [--strict] [-R=REQUIREMENT] BUNDLE
//   codesign -d -r- BUNDLE
//   ditto SOURCE DESTINATION
//   xattr -w NAME VALUE PATH | -p NAME PATH | -d[r] NAME PATH
//   open BUNDLE|URL
//
// The state's "tools" object makes any tool, these and the extra ones alike, misbehave for
// tests: "tools.hang" lists tools that never finish, "tools.fail.NAME" is text that tool prints
// before it fails with status 1, and with "tools.log" true every run is appended to "tools.runs" as
// [NAME, ARGS...]. "mounts" lists the attached images' mount points, "openedURLs" what open was
// given that is not a bundle.
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace host::tools {

// A tool built outside this library (mirl-host's own, which use the platform layer).
struct Extra {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
};

// The tool's exit status: 0 done, 1 failed, 2 bad arguments, 3 (codesign) requirement not met.
// `extra` are further tools, run with the same "tools" settings as these.
int run(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err, std::span<const Extra> extra = {});

}  // namespace host::tools
