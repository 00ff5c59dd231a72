// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A file name as a person reads it, on a terminal or in the window, such that it cannot pass
// for another name. Some characters show as nothing or reorder the text around them: a name
// "song<U+202E>3pm.exe.mp3" reads "song" followed by "3pm.exe.mp3" backwards. These forms only
// show a name; renaming always goes by the name's exact bytes.
namespace ShownName {

// True for the characters that reorder text or show as nothing: HiddenCharacters::isHidden, the
// list the tag text put into names is cleaned with too.
bool isHidden(char32_t code);

// A name for one line of text output, from its UTF-8 (as text output writes it): unchanged
// unless it holds a control character (a line break, a tab, an escape) or a hidden character.
// Such a name is written in the shell's $'...' quoting, controls as \n, \t, \E, \xHH and hidden
// characters as \uHHHH, so the line stays one line, reads as the name is, and pasted into a
// shell names the same file.
QByteArray shellQuoted(const QByteArray &utf8);

// The same escapes without the quoting, for a line of text that quotes a name (a reason naming
// another file): the text around the name stays as it is.
QByteArray escaped(const QByteArray &utf8);

// A name for the window: undecodable bytes as U+FFFD (FileName::display), each hidden character
// as a visible marker such as "\u27E8U+202E\u27E9", and the whole between FIRST STRONG ISOLATE and
// POP DIRECTIONAL ISOLATE, so the name keeps its own direction and cannot reorder the sentence or
// row it stands in. With the controls shown as markers, nothing inside can end the isolate early.
QString forWindow(const QString &name);

// The window's form without the isolates, for a screen reader or a braille display: it gets the
// name alone, not set in a line of text, and would read the isolates out or show them as cells.
// The markers stay, so it learns of the hidden characters as a sighted user does.
QString forScreenReader(const QString &name);

} // namespace ShownName
