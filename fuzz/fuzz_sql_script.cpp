// The isql script splitter: any text either splits or is refused with a line inside it, and
// the statements it gives back, joined again with their terminators, split the same way.
#include "FuzzCheck.h"
#include "schema/ZQSqlScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  zq::SqlScriptError erro;
  const QStringList partes = zq::SplitSqlScript(script, &erro);
  if (!erro.message.isEmpty()) {
    ZQ_FUZZ_CHECK(partes.isEmpty(), erro.message);
    ZQ_FUZZ_CHECK(erro.line >= 1 && erro.line <= script.count(u'\n') + 1,
                  QStringLiteral("linha %1 de %2").arg(erro.line).arg(script.count(u'\n') + 1));
    return 0;
  }
  for (const QString& p : partes) ZQ_FUZZ_CHECK(!p.isEmpty() && p == p.trimmed(), p);
  // Without a change of terminator every statement ends at ';'.
  if (script.contains(QLatin1String("TERM"), Qt::CaseInsensitive)) return 0;
  const QStringList denovo = zq::SplitSqlScript(partes.join(QStringLiteral(";\n")) + u';', &erro);
  ZQ_FUZZ_CHECK(erro.message.isEmpty() && denovo == partes,
                QStringLiteral("%1 partes, depois %2: %3").arg(partes.size()).arg(denovo.size()).arg(erro.message));
  return 0;
}
