/*
 * Turns one tab-separated line into a label record through three tests in order: valid UTF-8,
 * exactly six fields, a barcode of digits only; the first to fail returns its message.
 */
#include "EtqEntrada.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

QString EtqLeLinha(const QByteArray& bruto, TEtqLinha& etiqueta) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString linha = utf8(bruto);
  if (utf8.hasError()) return QStringLiteral("texto que não é UTF-8 válido");
  const QStringList campos = linha.split(u'\t');
  if (campos.size() != 6)
    return QStringLiteral("esperados 6 campos separados por tabulação, encontrados %1").arg(campos.size());
  for (int i = 0; i < 5; ++i) etiqueta.campos[i] = campos[i];
  static const QRegularExpression algarismos(QStringLiteral("^[0-9]+$"));
  const QString barcode = campos[5].trimmed();
  bool ok = algarismos.match(barcode).hasMatch();
  // The pattern rules out signs but not length, so toLongLong still clears ok above
  // 9223372036854775807.
  if (ok) etiqueta.barcode = barcode.toLongLong(&ok);
  if (!ok)
    return QStringLiteral("código de barras \"%1\" inválido: deve ser um número inteiro de 0 em diante").arg(campos[5]);
  return {};
}
