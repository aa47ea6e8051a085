#include "EtqCp1252.h"

namespace {

// Bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Next code point of text from position i (advances i); a lone surrogate stays as it is.
char32_t ProximoCodigo(QStringView text, qsizetype& i) {
  const char16_t c = text[i++].unicode();
  if (QChar::isHighSurrogate(c) && i < text.size() && QChar::isLowSurrogate(text[i].unicode()))
    return QChar::surrogateToUcs4(c, text[i++].unicode());
  return c;
}

}  // namespace

int EtqByteCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  if (cp > 0xFFFF) return -1;
  for (int i = 0; i < 32; ++i)
    if (kFaixa80[i] != 0 && kFaixa80[i] == cp) return 0x80 + i;
  return -1;
}

char* EtqEscreveCp1252(char* p, QStringView text) {
  const char16_t* s = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    if (s[i] < 0x80) {
      *p++ = static_cast<char>(s[i++]);
      continue;
    }
    const int b = EtqByteCp1252(ProximoCodigo(text, i));
    *p++ = b < 0 ? '?' : static_cast<char>(b);
  }
  return p;
}

void EtqAcrescentaCp1252(QByteArray& out, QStringView text) {
  // Every UTF-16 unit gives at most one byte: write into room made in advance, then cut.
  const qsizetype inicio = out.size();
  out.resize(inicio + text.size());
  out.truncate(EtqEscreveCp1252(out.data() + inicio, text) - out.constData());
}

QByteArray EtqParaCp1252(QStringView text) {
  QByteArray out;
  out.reserve(text.size());
  EtqAcrescentaCp1252(out, text);
  return out;
}

char32_t EtqForaDoCp1252(QStringView text) {
  for (qsizetype i = 0; i < text.size();) {
    const char32_t cp = ProximoCodigo(text, i);
    if (EtqByteCp1252(cp) < 0) return cp;
  }
  return 0;
}

QList<char32_t> EtqCaracteresForaDoCp1252(QStringView text) {
  // Latin-1 outside 0x80-0x9F is the same byte in the code page.
  const char16_t* s = text.utf16();
  qsizetype i = 0;
  while (i < text.size() && (s[i] < 0x80 || (s[i] >= 0xA0 && s[i] <= 0xFF))) ++i;
  QList<char32_t> fora;
  while (i < text.size()) {
    const char32_t cp = ProximoCodigo(text, i);
    if (EtqByteCp1252(cp) < 0 && !fora.contains(cp)) fora.append(cp);
  }
  return fora;
}

QString EtqDescreveCaractere(char32_t cp) {
  const QString codigo = QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QChar(u'0')).toUpper();
  const bool imprimivel = !QChar::isSurrogate(cp) && QChar::isPrint(cp);
  return imprimivel ? QString::fromUcs4(&cp, 1) + QStringLiteral(" (") + codigo + u')' : codigo;
}
