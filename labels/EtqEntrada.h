#pragma once
// One label as a line of text: product, presentation, fraction, lot/validity and
// manufacturer, then the barcode number, separated by tabs (UTF-8).

#include <QByteArray>
#include <QString>

struct TEtqLinha {
  QString campos[5];
  qint64 barcode = 0;
};

// Parses one line (without its line end); an empty text on success, else what is wrong.
QString EtqLeLinha(const QByteArray& bruto, TEtqLinha& etiqueta);
