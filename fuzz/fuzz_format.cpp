// The statement formatter: a format text and a list of typed arguments taken from the input;
// then one number through %d, %.Nf and FormataValorSQL, whose text must read back as it.
#include "FuzzCheck.h"
#include "data/ZQBaseServices.h"

#include <QDate>
#include <QVariant>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QVariant Argumento(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegral<int>();
    case 1: return in.ConsumeIntegral<qint64>();
    case 2: return in.ConsumeFloatingPoint<double>();
    case 3: return QString::fromUtf8(in.ConsumeRandomLengthString(64));
    case 4: return QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
    case 5: return QDate::fromJulianDay(in.ConsumeIntegralInRange<qint64>(0, 3000000));
    case 6: return in.ConsumeBool();
    default: return QVariant();
  }
}

// The number a fixed-notation text stands for, or NaN when it is not one.
double Le(const QString& texto) {
  bool ok = false;
  const double v = texto.toDouble(&ok);
  return ok ? v : std::nan("");
}

void ConfereFixo(const QString& texto, double v, int casas, const char* quem) {
  const double lido = Le(texto);
  ZQ_FUZZ_CHECK(std::isfinite(lido), QStringLiteral("%1(%2, %3) = \"%4\"").arg(quem).arg(v, 0, 'g', 17).arg(casas).arg(texto));
  const qsizetype ponto = texto.indexOf(u'.');
  ZQ_FUZZ_CHECK(casas == 0 ? ponto < 0 : texto.size() - ponto - 1 == casas,
                QStringLiteral("%1(%2, %3) = \"%4\"").arg(quem).arg(v, 0, 'g', 17).arg(casas).arg(texto));
  // Rounding moves the value by at most half a unit of the last place (plus the double's own).
  const double tolerancia = 0.5 * std::pow(10.0, -casas) + std::abs(v) * 1e-15;
  ZQ_FUZZ_CHECK(std::abs(lido - v) <= tolerancia,
                QStringLiteral("%1(%2, %3) = \"%4\"").arg(quem).arg(v, 0, 'g', 17).arg(casas).arg(texto));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const QString formato = QString::fromUtf8(in.ConsumeRandomLengthString(256));
  QVariantList args;
  const int n = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < n; ++i) args << Argumento(in);

  QString erro = QStringLiteral("?");
  const QString r = TZQBaseServices::Format(formato, args, &erro);
  ZQ_FUZZ_CHECK(erro.isEmpty() || r.isEmpty(), erro);
  if (!formato.contains(u'%')) ZQ_FUZZ_CHECK(r == formato && erro.isEmpty(), r);

  const qint64 inteiro = in.ConsumeIntegral<qint64>();
  const QString d = TZQBaseServices::Format(QStringLiteral("%d"), {inteiro});
  ZQ_FUZZ_CHECK(d == QString::number(inteiro), d);

  const double v = in.ConsumeFloatingPoint<double>();
  const int casas = in.ConsumeIntegralInRange(0, 12);
  if (std::isfinite(v)) {
    ConfereFixo(TZQBaseServices::Format(QStringLiteral("%.%1f").arg(casas), {v}), v, casas, "Format %.Nf");
    ConfereFixo(TZQBaseServices::FormataValorSQL(v, casas), v, casas, "FormataValorSQL");
  }
  return 0;
}
