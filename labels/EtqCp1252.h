#pragma once
// Windows-1252, the 8-bit code page the label printers read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The byte of code point cp in Windows-1252, or -1 when the code page has no such character.
int EtqByteCp1252(char32_t cp);

// Writes text in Windows-1252 from p on, at most text.size() bytes; returns the end.
char* EtqEscreveCp1252(char* p, QStringView text);

// Appends text to out in Windows-1252; a character the code page cannot hold becomes '?'.
void EtqAcrescentaCp1252(QByteArray& out, QStringView text);

QByteArray EtqParaCp1252(QStringView text);

// The first character of text that Windows-1252 cannot hold, or 0 when all fit.
char32_t EtqForaDoCp1252(QStringView text);

// Every distinct character of text that Windows-1252 cannot hold, in order of appearance.
QList<char32_t> EtqCaracteresForaDoCp1252(QStringView text);

// A character for a message: itself and its code, as "Ł (U+0141)".
QString EtqDescreveCaractere(char32_t cp);
