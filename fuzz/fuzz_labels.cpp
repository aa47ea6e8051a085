// The label generator: the input line parser and the text functions on texts from the input,
// and whole label files for a list of labels written into a temporary folder with sending off.
// Every file must be header, six command lines a label and footer, each line ended by CR LF
// and by nothing else.
#include "FuzzCheck.h"
#include "labels/EstGeraEtiquetas.h"
#include "labels/EtqCp1252.h"
#include "labels/EtqEntrada.h"

#include <QFile>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr int kEtiquetasPorArquivo = 24;
const QString kGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// The files of every run land under one name, so the folder never grows.
class TSistemaFixo : public TEtqSistema {
 public:
  using TEtqSistema::TEtqSistema;
  QString NovoGuid() override { return kGuid; }
};

QTemporaryDir* gPasta = nullptr;

void ConfereTexto(const QString& t, int tamanho) {
  const QString ajustado = TEstGeraEtiquetas::AjustaString(t, tamanho, QString(), false);
  const QString esperado = TEstGeraEtiquetas::FormataTamanho(t, tamanho);
  ZQ_FUZZ_CHECK(ajustado == esperado,
                QStringLiteral("AjustaString \"%1\", FormataTamanho \"%2\"").arg(ajustado, esperado));
  const QString sem = TEstGeraEtiquetas::TiraAcentos(t);
  ZQ_FUZZ_CHECK(TEstGeraEtiquetas::TiraAcentos(sem) == sem, sem);
  TEstGeraEtiquetas::AjustaString(t, tamanho, QStringLiteral("0"), true);
  TEstGeraEtiquetas::SomenteNumeros(t, true);

  qsizetype pontos = 0;
  for (qsizetype i = 0; i < t.size(); ++i, ++pontos)
    if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) ++i;
  ZQ_FUZZ_CHECK(EtqParaCp1252(t).size() == pontos, t);
}

// A line the input parser accepts holds five fields and a barcode of 0 or more, and the same
// label written back as a line reads the same.
void ConfereLinha(const QByteArray& bruto) {
  TEtqLinha e;
  if (!EtqLeLinha(bruto, e).isEmpty()) return;
  ZQ_FUZZ_CHECK(e.barcode >= 0, QString::fromUtf8(bruto));
  QStringList campos(std::begin(e.campos), std::end(e.campos));
  campos << QString::number(e.barcode);
  TEtqLinha de_novo;
  ZQ_FUZZ_CHECK(EtqLeLinha(campos.join(u'\t').toUtf8(), de_novo).isEmpty(), QString::fromUtf8(bruto));
  for (int i = 0; i < 5; ++i) ZQ_FUZZ_CHECK(de_novo.campos[i] == e.campos[i], e.campos[i]);
  ZQ_FUZZ_CHECK(de_novo.barcode == e.barcode, QString::number(e.barcode));
}

void ConfereArquivo(const QString& caminho, int etiquetas) {
  QFile f(caminho);
  ZQ_FUZZ_CHECK(f.open(QIODevice::ReadOnly), caminho);
  const QByteArray bytes = f.readAll();
  ZQ_FUZZ_CHECK(bytes.endsWith("\r\n"), caminho);
  QList<QByteArray> linhas = bytes.split('\n');
  linhas.removeLast();
  for (const QByteArray& l : linhas)
    ZQ_FUZZ_CHECK(l.endsWith('\r') && l.indexOf('\r') == l.size() - 1, QString::fromLatin1(l));
  ZQ_FUZZ_CHECK(linhas.size() == 12 + 6 * etiquetas + 1,
                QStringLiteral("%1: %2 linhas para %3 etiquetas").arg(caminho).arg(linhas.size()).arg(etiquetas));
  ZQ_FUZZ_CHECK(linhas.first() == ";125 tamanho etiqueta\r" && linhas.last() == "P1\r", caminho);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gPasta = new QTemporaryDir;
  return gPasta->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  ConfereTexto(QString::fromUtf8(in.ConsumeRandomLengthString(64)), in.ConsumeIntegralInRange(1, 40));
  const std::string linha = in.ConsumeRandomLengthString(200);
  ConfereLinha(QByteArray(linha.data(), static_cast<qsizetype>(linha.size())));

  const int cliente = in.PickValueInArray({0, 1, 28});
  TSistemaFixo sistema(TEtqOpcoes{gPasta->path() + u'/', TEtqEnvio::Nenhum, TEtqDialeto::Posix});
  TEstGeraEtiquetas gerador(cliente, &sistema);
  const int etiquetas = in.ConsumeIntegralInRange(0, 2 * kEtiquetasPorArquivo + 3);
  for (int i = 0; i < etiquetas; ++i) {
    QString campos[5];
    for (QString& c : campos) c = QString::fromUtf8(in.ConsumeRandomLengthString(40));
    gerador.AdicionaEtiqueta(campos[0], campos[1], campos[2], campos[3], campos[4], in.ConsumeIntegral<qint64>());
  }
  gerador.GeraEtiqueta(QStringLiteral("/dev/null"));
  for (int n = 1, resta = etiquetas; resta > 0; ++n, resta -= kEtiquetasPorArquivo)
    ConfereArquivo(gPasta->filePath(kGuid + QStringLiteral("-%1.TXT").arg(n, 3, 10, QLatin1Char('0'))),
                   std::min(resta, kEtiquetasPorArquivo));
  return 0;
}
