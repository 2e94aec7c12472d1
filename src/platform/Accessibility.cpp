/*
 * Answers accessibility calls from a JSON state: reads work on what host::read returns, and writes
 * change the entries inside host::update. An element is a process id with a window id, where 0
 * stands for the application itself. Statuses stored in the state can replace a normal answer, so
 * failures can be staged per application, window and attribute. The typed readers at the end go
 * through copyAttributeValue and reduce its result to a value or nothing.
 */
#include "platform/Accessibility.h"

#include "host/Calls.h"
#include "host/State.h"
#include "host/Values.h"

// A window entry of "accessibility.windows": "pid", "id", and optionally "number", "subrole",
// "title", "position" [x, y], "size" [w, h], "minimized", "fullScreen", "errors" {attribute:
// status} (the status every read and write of that attribute gets), "writeErrors" (the same for
// writes only), "driftTo" [x, y] (where the window's application moves it after the next
// position write), "unminimizeOnDockRestart".

namespace platform::ax {
namespace {

using host::Json;
namespace values = host::values;

// An empty result compares unequal to every id, so the searches below pass over an entry without
// one.
std::optional<std::int64_t> idOf(const Json& entry) {
    return values::integer(values::member(entry, "id"));
}

// The result points into state, so it is valid only as long as that object lives unchanged. With
// duplicate ids the first entry wins.
const Json* findWindow(const Json& state, std::int64_t id) {
    const Json* list = values::member(values::member(state, "accessibility"), "windows");
    if (!list || !list->is_array()) return nullptr;
    for (const Json& entry : *list)
        if (idOf(entry) == id) return &entry;
    return nullptr;
}

// A stored status of 0 means the same as none: the call goes on normally.
std::optional<Error> injectedError(const Json& window, const std::string& attribute,
                                   const char* list = "errors") {
    auto status = values::integer(values::member(values::member(window, list), attribute));
    if (!status || *status == 0) return std::nullopt;
    return static_cast<Error>(*status);
}

std::optional<std::pair<double, double>> pairOf(const Json* v) {
    // Anything but an array of exactly two numbers is rejected as a whole; there are no half-read
    // points or sizes.
    if (!v || !v->is_array() || v->size() != 2) return std::nullopt;
    auto a = values::number(&(*v)[0]);
    auto b = values::number(&(*v)[1]);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

Json jsonOf(const Value& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* p = std::get_if<Point>(&value)) return Json::array({p->x, p->y});
    if (auto* z = std::get_if<Size>(&value)) return Json::array({z->width, z->height});
    // Only the element list is left at this point. It is written as bare window ids, without the
    // process id.
    Json list = Json::array();
    for (const Element& e : std::get<std::vector<Element>>(value)) list.push_back(e.window);
    return list;
}

// An error staged for the process comes before the list. Without one, a missing list is a success
// with no windows, not a failure.
Reading windowsOf(const Json& state, pid_t pid) {
    const Json* access = values::member(state, "accessibility");
    auto failure = values::integer(
        values::member(values::member(access, "applicationErrors"), std::to_string(pid)));
    if (failure && *failure != 0) return {static_cast<Error>(*failure), std::nullopt};
    std::vector<Element> windows;
    if (const Json* list = values::member(access, "windows"); list && list->is_array()) {
        for (const Json& entry : *list) {
            auto owner = values::integer(values::member(entry, "pid"));
            auto id = idOf(entry);
            // Id 0 is left out because an element with it would be taken for the application.
            if (owner == static_cast<std::int64_t>(pid) && id && *id != 0)
                windows.push_back({pid, *id});
        }
    }
    return {kSuccess, Value(std::move(windows))};
}

}  // namespace

bool isProcessTrusted() {
    // Comparing the optional with true makes a missing value count as not trusted.
    return values::boolean(
               values::member(values::member(host::read(), "accessibility"), "trusted")) == true;
}

bool isProcessTrustedWithOptions(bool prompt) {
    // The prompt is only recorded; it doesn't affect the answer.
    host::calls::record("AXIsProcessTrustedWithOptions", {prompt});
    return isProcessTrusted();
}

Element createApplication(pid_t pid) {
    return {pid, 0};
}

Error setMessagingTimeout(const Element&, float seconds) {
    // The timeout is checked but not kept. NaN fails the comparison and is refused like a negative
    // value.
    return seconds >= 0 ? kSuccess : kFailure;
}

Reading copyAttributeValue(const Element& element, const std::string& attribute) {
    // This copy must outlive window and stored, which point into it.
    const Json state = host::read();
    if (element.window == 0) {
        if (attribute == kWindows) return windowsOf(state, element.pid);
        return {kAttributeUnsupported, std::nullopt};
    }
    const Json* window = findWindow(state, element.window);
    if (!window) return {kInvalidElement, std::nullopt};
    // A staged error comes before the lookup, so it also applies to an attribute the entry has no
    // value for.
    if (auto error = injectedError(*window, attribute)) return {*error, std::nullopt};
    static const std::pair<const char*, const char*> kKeys[] = {
        {kSubrole, "subrole"}, {kTitle, "title"},         {kPosition, "position"},
        {kSize, "size"},       {kMinimized, "minimized"}, {kFullScreen, "fullScreen"}};
    // Stays null for an attribute outside the table, which then reads as kNoValue, just like a
    // known one without a value.
    const Json* stored = nullptr;
    for (const auto& [name, key] : kKeys)
        if (attribute == name) stored = values::member(window, key);
    if (!stored || stored->is_null()) return {kNoValue, std::nullopt};
    if (attribute == kPosition || attribute == kSize) {
        auto pair = pairOf(stored);
        if (!pair) return {kNoValue, std::nullopt};
        if (attribute == kPosition) return {kSuccess, Value(Point{pair->first, pair->second})};
        return {kSuccess, Value(Size{pair->first, pair->second})};
    }
    // From here the type follows the stored JSON and not the attribute; a number, for instance,
    // ends as kNoValue.
    if (stored->is_boolean()) return {kSuccess, Value(stored->get<bool>())};
    if (stored->is_string()) return {kSuccess, Value(stored->get<std::string>())};
    return {kNoValue, std::nullopt};
}

Error setAttributeValue(const Element& element, const std::string& attribute, const Value& value) {
    // Recorded before any check, so refused writes appear in the record as well.
    host::calls::record("AXUIElementSetAttributeValue", {element.window, attribute, jsonOf(value)});
    if (element.window == 0) return kAttributeUnsupported;
    // Remains the answer when the list is missing or no entry has the id.
    Error status = kInvalidElement;
    host::update([&](Json& state) {
        Json& list = values::objectAt(state, "accessibility")["windows"];
        if (!list.is_array()) return;
        for (Json& entry : list) {
            if (idOf(entry) != element.window) continue;
            auto error = injectedError(entry, attribute);
            // "errors" is asked first and wins. An attribute listed only in "writeErrors" can
            // still be read, since copyAttributeValue doesn't look there.
            if (!error) error = injectedError(entry, attribute, "writeErrors");
            if (error) {
                status = *error;
                return;
            }
            status = kSuccess;
            if (attribute == kPosition && std::holds_alternative<Point>(value)) {
                // The application puts the window somewhere else once it has been placed.
                if (auto drift = pairOf(values::member(entry, "driftTo"))) {
                    entry["position"] = Json::array({drift->first, drift->second});
                    // The drift works once. With driftTo [50, 60], writing [10, 20] stores [50,
                    // 60] and still reports success; writing [10, 20] again stores [10, 20].
                    entry.erase("driftTo");
                } else {
                    entry["position"] = jsonOf(value);
                }
            } else if (attribute == kSize && std::holds_alternative<Size>(value)) {
                entry["size"] = jsonOf(value);
            } else if ((attribute == kMinimized || attribute == kFullScreen) &&
                       std::holds_alternative<bool>(value)) {
                entry[attribute == kMinimized ? "minimized" : "fullScreen"] = jsonOf(value);
            } else {
                // Reached for attributes that can't be written here, such as the title, and for a
                // value of the wrong type, such as a Size for the position.
                status = kAttributeUnsupported;
            }
            return;
        }
    });
    return status;
}

// A failed read and a value of another type both give nullopt; a caller that needs the status has
// to use copyAttributeValue. The two readers below work the same way.
std::optional<bool> readBool(const Element& element, const std::string& attribute) {
    auto reading = copyAttributeValue(element, attribute);
    if (!reading.value) return std::nullopt;
    if (auto* b = std::get_if<bool>(&*reading.value)) return *b;
    return std::nullopt;
}

std::optional<std::string> readString(const Element& element, const std::string& attribute) {
    auto reading = copyAttributeValue(element, attribute);
    if (!reading.value) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&*reading.value)) return *s;
    return std::nullopt;
}

std::optional<Point> readPoint(const Element& element, const std::string& attribute) {
    auto reading = copyAttributeValue(element, attribute);
    if (!reading.value) return std::nullopt;
    if (auto* p = std::get_if<Point>(&*reading.value)) return *p;
    return std::nullopt;
}

}  // namespace platform::ax
