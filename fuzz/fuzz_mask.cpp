// Edit masks: a Delphi mask and a typed text from the input. The converted mask must lay out
// the same positions as the Qt edit that shows it, a complete value read from the edit and
// written back (as TZQEdit does) must read the same, and dates typed on screen must survive their display format.
#include "FuzzCheck.h"
#include "forms/ZQMask.h"

#include <QApplication>
#include <QLineEdit>
#include <fuzzer/FuzzedDataProvider.h>

namespace {
QLineEdit* gEdit = nullptr;

QString Mostra(const zq::TZQEditMask& m, const QString& texto) {
  gEdit->setInputMask(m.inputMask);
  gEdit->setText(texto);
  return gEdit->displayText();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // font warnings
  static QApplication app(*argc, *argv);
  gEdit = new QLineEdit;
  // The font caches are filled on first use and kept; fill them here so that the leak check
  // after each input does not count them.
  gEdit->setInputMask(QStringLiteral("999;_"));
  gEdit->setText(QStringLiteral("1"));
  gEdit->sizeHint();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const QString delphi = QString::fromUtf8(in.ConsumeRandomLengthString(64));
  const QString texto = QString::fromUtf8(in.ConsumeRemainingBytesAsString());

  const zq::TZQEditMask m = zq::ConvertEditMask(delphi);
  ZQ_FUZZ_CHECK(m.literal.size() == m.required.size() && m.literals.size() == m.literal.size(), delphi);
  zq::FormatMaskText(delphi, texto);
  if (!m.IsNull()) {
    const QString mostrado = Mostra(m, texto);
    ZQ_FUZZ_CHECK(mostrado.size() == m.Length(),
                  QStringLiteral("máscara \"%1\" (%2): %3 posições, o edit mostra \"%4\"")
                      .arg(delphi, m.inputMask).arg(m.Length()).arg(mostrado));
    // Without its literals a value is ambiguous (a typed character equal to the next literal
    // reads as that literal), as in Delphi: only values that keep them are positional. An
    // incomplete value is never saved (the edit refuses it), so it never comes back.
    // A blank that could be typed (a letter, a digit) reads as typed.
    if (!m.saveLiterals || m.blank.isLetterOrNumber() || !zq::MaskComplete(m, mostrado)) return 0;
    const QString valor = zq::MaskedValue(m, mostrado);
    const QString denovo = zq::MaskedValue(m, Mostra(m, zq::MaskEditText(m, valor)));
    ZQ_FUZZ_CHECK(denovo == valor, QStringLiteral("máscara \"%1\": \"%2\" lido, \"%3\" depois de escrito de volta")
                                       .arg(delphi, valor, denovo));
  }

  QDate d;
  if (zq::ParseDateBR(texto, &d) && d.isValid()) {
    QDate d2;
    ZQ_FUZZ_CHECK(zq::ParseDateBR(zq::FormatDateBR(d), &d2) && d2 == d, texto);
  }
  return 0;
}
