// zqetiquetas: one print run of labels read from standard input.
//   zqetiquetas --customer N --printer ADDRESS [--dir DIR] [--no-send]
// Each input line (UTF-8) is one label, six fields separated by tabs: product, presentation,
// fractioned by, lot and expiry, manufacturer, barcode number. A bad line stops the run
// before anything is written. Exit status: 0 done, 1 bad input or failed run, 2 bad usage.

#include "labels/EstGeraEtiquetas.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>
#include <vector>

namespace {

struct TLinhaEtiqueta {
  QString campos[5];
  qint64 barcode = 0;
};

void Erro(const QString& mensagem) {
  QTextStream err(stderr);
  err << mensagem << '\n';
}

// Parses one input line; an empty text on success, else what is wrong with it.
QString LeLinha(const QByteArray& bruto, TLinhaEtiqueta& etiqueta) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString linha = utf8(bruto);
  if (utf8.hasError()) return QStringLiteral("texto que não é UTF-8 válido");
  const QStringList campos = linha.split(u'\t');
  if (campos.size() != 6)
    return QStringLiteral("esperados 6 campos separados por tabulação, encontrados %1")
        .arg(campos.size());
  for (int i = 0; i < 5; ++i) etiqueta.campos[i] = campos[i];
  bool ok = false;
  etiqueta.barcode = campos[5].trimmed().toLongLong(&ok);
  if (!ok) return QStringLiteral("código de barras \"%1\" não é um número inteiro").arg(campos[5]);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zqetiquetas"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Gera os arquivos de etiquetas EPL2 das linhas da entrada padrão (seis "
                     "campos separados por tabulação) e os envia à etiquetadora."));
  const QCommandLineOption optCliente(QStringLiteral("customer"),
                                      QStringLiteral("Código do cliente da instalação."),
                                      QStringLiteral("N"));
  const QCommandLineOption optImpressora(QStringLiteral("printer"),
                                         QStringLiteral("Endereço da etiquetadora."),
                                         QStringLiteral("ENDERECO"));
  const QCommandLineOption optPasta(
      QStringLiteral("dir"),
      QStringLiteral("Pasta dos arquivos (padrão: \"label\" ao lado do executável)."),
      QStringLiteral("PASTA"));
  const QCommandLineOption optSemEnvio(
      QStringLiteral("no-send"),
      QStringLiteral("Grava os arquivos e os scripts, mas não envia nada à etiquetadora."));
  parser.addOptions({optCliente, optImpressora, optPasta, optSemEnvio});
  parser.addHelpOption();

  if (!parser.parse(app.arguments())) {
    Erro(parser.errorText());
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (!parser.positionalArguments().isEmpty()) {
    Erro(QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().first()));
    return 2;
  }
  if (!parser.isSet(optCliente) || !parser.isSet(optImpressora)) {
    Erro(QStringLiteral("uso: zqetiquetas --customer N --printer ENDERECO [--dir PASTA] "
                        "[--no-send]"));
    return 2;
  }
  bool ok = false;
  const int cliente = parser.value(optCliente).toInt(&ok);
  if (!ok) {
    Erro(QStringLiteral("Código do cliente inválido: %1").arg(parser.value(optCliente)));
    return 2;
  }
  const QString endereco = parser.value(optImpressora);

  TEtqOpcoes opcoes;
  if (parser.isSet(optPasta)) {
    opcoes.pasta = parser.value(optPasta);
    if (opcoes.pasta.isEmpty()) {
      Erro(QStringLiteral("Pasta vazia em --dir."));
      return 2;
    }
  }
  opcoes.envia = !parser.isSet(optSemEnvio);
  TEtqSistema sistema(opcoes);
  if (const QString recusa = sistema.ValidaEndereco(endereco); !recusa.isEmpty()) {
    Erro(recusa);
    return 2;
  }

  QFile entrada;
  if (!entrada.open(stdin, QIODevice::ReadOnly)) {
    Erro(QStringLiteral("Não foi possível ler a entrada padrão."));
    return 1;
  }
  QByteArray dados = entrada.readAll();
  if (dados.endsWith('\n')) dados.chop(1);

  std::vector<TLinhaEtiqueta> etiquetas;
  int ruins = 0;
  if (!dados.isEmpty()) {
    const QList<QByteArray> linhas = dados.split('\n');
    etiquetas.reserve(static_cast<size_t>(linhas.size()));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      QByteArray bruto = linhas[i];
      if (bruto.endsWith('\r')) bruto.chop(1);
      TLinhaEtiqueta etiqueta;
      const QString problema = LeLinha(bruto, etiqueta);
      if (problema.isEmpty()) {
        etiquetas.push_back(std::move(etiqueta));
      } else {
        Erro(QStringLiteral("linha %1: %2").arg(i + 1).arg(problema));
        ++ruins;
      }
    }
  }
  if (ruins > 0) {
    Erro(QStringLiteral("%1 linha(s) com erro; nenhuma etiqueta foi impressa.").arg(ruins));
    return 1;
  }

  const QString pasta = QDir::toNativeSeparators(sistema.PastaEtiquetas());
  try {
    TEstGeraEtiquetas gerador(cliente, &sistema);
    for (const TLinhaEtiqueta& e : etiquetas)
      gerador.AdicionaEtiqueta(e.campos[0], e.campos[1], e.campos[2], e.campos[3], e.campos[4],
                               e.barcode);
    gerador.GeraEtiqueta(endereco);
  } catch (const EEtiquetaErro& e) {
    Erro(e.Mensagem());
    return 1;
  }

  QTextStream out(stdout);
  if (etiquetas.empty())
    out << QStringLiteral("Nenhuma etiqueta na entrada; nada foi gravado.") << '\n';
  else if (opcoes.envia)
    out << QStringLiteral("%1 etiqueta(s) gravada(s) em %2 e enviada(s) para %3.")
               .arg(etiquetas.size())
               .arg(pasta, endereco)
        << '\n';
  else
    out << QStringLiteral("%1 etiqueta(s) gravada(s) em %2 (sem envio).")
               .arg(etiquetas.size())
               .arg(pasta)
        << '\n';
  return 0;
}
