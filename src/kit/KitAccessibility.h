#pragma once
// How the kit's self-painting controls present themselves to assistive technologies: the switch
// as a standard toggle, the slider as a standard slider with its value, a tile as a
// button with its selected state, the menu pill as a menu button whose value is its text, the
// wordmark as a heading, plain text lines as static text; decorative pieces and titles that a
// control repeats are hidden. installKitAccessibility() is idempotent.
void installKitAccessibility();
