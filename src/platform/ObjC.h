#pragma once
// A minimal object runtime for the classes reached by selector (the Night Shift client): class
// by name, subclass test, alloc/init, respondsToSelector: and methodForSelector:. An IMP is
// called directly as R (*)(Id self, SEL cmd, args...), with the form the method documents.
namespace platform::objc {

struct ClassInfo;
struct Object;
struct SelectorName;
using Class = const ClassInfo*;
using Id = Object*;
using SEL = const SelectorName*;
using IMP = void (*)();

// nullptr when no class of that name is loaded (its framework was never opened, or it is
// marked missing).
Class getClass(const char* name);
bool isSubclassOf(Class cls, const char* ancestorName);
// [[cls alloc] init]; nullptr for a null class.
Id allocInit(Class cls);
// Selectors are interned: the same name always gives the same SEL.
SEL selectorFromString(const char* name);
bool respondsToSelector(Id receiver, SEL selector);
// nullptr when the receiver does not respond.
IMP methodForSelector(Id receiver, SEL selector);

struct Counts {
    long classLookups = 0;
    long allocs = 0;
    long respondsTo = 0;
    long methodLookups = 0;
};
Counts counts();

}  // namespace platform::objc
