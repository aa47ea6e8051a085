#pragma once
// How a window looks when it first shows: mnemonics that no two of its controls share, and
// a size that shows its fields and its title whole. The base form applies both to every
// screen on its first show; a screen need not call them.

class QWidget;

namespace zq {

// Gives the window's buttons, tab texts, group boxes, check boxes and labels with a buddy
// mnemonics no two of them share (Alt+letter reaches one control only). A mnemonic set in a
// text is kept unless a control earlier in that order has it already; the others take the
// first free letter or digit of their text, starting a word first; a text with none free goes
// without. Fields that take no typing (disabled, read-only) choose after the others. Controls
// explicitly hidden take no part.
void DistribuiAtalhos(QWidget* janela);

// Resizes the window (or the MDI subwindow around it) to at least what its contents ask
// for and wide enough for its title, within the screen's available area (the MDI area's).
void AjustaTamanho(QWidget* janela);

}  // namespace zq
