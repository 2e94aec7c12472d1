#pragma once
// The accessibility interface to other applications' windows: the trust check, application and
// window elements, attribute reads and writes with the interface's status codes. On this
// platform the windows are the simulated Mac's "accessibility.windows"; every write is recorded
// (host/Calls.h) as "AXUIElementSetAttributeValue" [window id, attribute, value].
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ax {

using Error = std::int32_t;
inline constexpr Error kSuccess = 0;
inline constexpr Error kFailure = -25200;
inline constexpr Error kInvalidElement = -25202;
inline constexpr Error kCannotComplete = -25204;
inline constexpr Error kAttributeUnsupported = -25205;
inline constexpr Error kNoValue = -25212;

// An application (window == 0) or one of its windows (window: the simulated window's "id").
struct Element {
    pid_t pid = 0;
    std::int64_t window = 0;
    friend bool operator==(const Element&, const Element&) = default;
};

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

using Value = std::variant<bool, std::string, Point, Size, std::vector<Element>>;

// Attribute names.
inline constexpr const char* kWindows = "AXWindows";
inline constexpr const char* kSubrole = "AXSubrole";
inline constexpr const char* kTitle = "AXTitle";
inline constexpr const char* kPosition = "AXPosition";
inline constexpr const char* kSize = "AXSize";
inline constexpr const char* kMinimized = "AXMinimized";
inline constexpr const char* kFullScreen = "AXFullScreen";
inline constexpr const char* kStandardWindow = "AXStandardWindow";

// AXIsProcessTrusted: this process may use the interface.
bool isProcessTrusted();
// AXIsProcessTrustedWithOptions with kAXTrustedCheckOptionPrompt = prompt: the same answer; a
// prompt is recorded (host/Calls.h) as "AXIsProcessTrustedWithOptions" [prompt], and the
// simulated user never answers it.
bool isProcessTrustedWithOptions(bool prompt);
Element createApplication(pid_t pid);
Error setMessagingTimeout(const Element& element, float seconds);

struct Reading {
    Error error = kSuccess;
    std::optional<Value> value;  // present exactly when error is kSuccess
};
Reading copyAttributeValue(const Element& element, const std::string& attribute);
Error setAttributeValue(const Element& element, const std::string& attribute, const Value& value);

// Typed reads: nullopt when the attribute cannot be read or holds another kind.
std::optional<bool> readBool(const Element& element, const std::string& attribute);
std::optional<std::string> readString(const Element& element, const std::string& attribute);
std::optional<Point> readPoint(const Element& element, const std::string& attribute);

}  // namespace platform::ax
