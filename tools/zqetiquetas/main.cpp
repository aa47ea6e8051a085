// zqetiquetas: one print run of labels read from standard input, sent to the printer and
// checked (see kAjuda). A bad line stops the run before anything is written.

#include "labels/EstGeraEtiquetas.h"
#include "labels/EtqEntrada.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <vector>

namespace {

// The exit codes promised at the end are the ones main returns by hand: 2 for each rejected
// argument, 1 for input that is unreadable or invalid and for an EEtiquetaErro. A new early return
// has to follow the same split.
const char kAjuda[] =
    "Uso: zqetiquetas --customer N --printer ENDERECO [--dir PASTA] [--no-send]\n"
    "\n"
    "Lê etiquetas da entrada padrão, uma por linha (UTF-8), com seis campos separados por\n"
    "tabulação: produto, apresentação, fracionado por, lote/validade, fabricante e número do\n"
    "código de barras. Grava os arquivos EPL2 na pasta de etiquetas, envia-os à etiquetadora\n"
    "e os apaga depois do envio.\n"
    "\n"
    "Opções:\n"
    "  --customer N        código do cliente da instalação (0 ou maior)\n"
    "  --printer ENDERECO  a etiquetadora: host:porta (rede, TCP), cups:FILA (fila do CUPS)\n"
    "                      ou o caminho de um dispositivo existente (ex.: /dev/usb/lp0)\n"
    "  --dir PASTA         pasta dos arquivos (padrão: \"label\" ao lado do executável)\n"
    "  --no-send           só grava os arquivos e os scripts; nada é enviado\n"
    "  -h, --help          mostra esta ajuda\n"
    "\n"
    "Caracteres que não existem na página de código Windows-1252 são impressos como \"?\",\n"
    "com um aviso na saída de erros.\n"
    "\n"
    "Código de saída: 0 etiquetas enviadas (ou gravadas, com --no-send); 1 entrada inválida\n"
    "ou falha ao gravar ou enviar; 2 uso incorreto.\n";

const char kUso[] = "uso: zqetiquetas --customer N --printer ENDERECO [--dir PASTA] [--no-send] "
                    "(--help para ajuda)";

// The stream lives for one call and flushes when it is destroyed, so the message is out before
// main goes on or returns.
void Erro(const QString& mensagem) {
  QTextStream err(stderr);
  err << mensagem << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zqetiquetas"));

  // Qt's own help option prints English: the help here is the tool's.
  QCommandLineParser parser;
  const QCommandLineOption optAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Mostra esta ajuda."));
  const QCommandLineOption optCliente(QStringLiteral("customer"),
                                      QStringLiteral("Código do cliente da instalação."),
                                      QStringLiteral("N"));
  const QCommandLineOption optImpressora(QStringLiteral("printer"),
                                         QStringLiteral("Endereço da etiquetadora."),
                                         QStringLiteral("ENDERECO"));
  const QCommandLineOption optPasta(QStringLiteral("dir"), QStringLiteral("Pasta dos arquivos."),
                                    QStringLiteral("PASTA"));
  const QCommandLineOption optSemEnvio(QStringLiteral("no-send"),
                                       QStringLiteral("Só grava os arquivos e os scripts."));
  parser.addOptions({optAjuda, optCliente, optImpressora, optPasta, optSemEnvio});

  // parse() only reports failure, whereas process() would print Qt's own text and exit the
  // program. When no unknown name was collected, the message carries Qt's errorText instead.
  if (!parser.parse(app.arguments())) {
    const QStringList desconhecidas = parser.unknownOptionNames();
    Erro(desconhecidas.isEmpty()
             ? QStringLiteral("Opção sem valor: %1").arg(parser.errorText())
             : QStringLiteral("Opção desconhecida: %1").arg(desconhecidas.join(QStringLiteral(", "))));
    Erro(QString::fromUtf8(kUso));
    return 2;
  }
  // Help is answered before the required options are checked, so --help alone returns 0 without a
  // customer or a printer.
  if (parser.isSet(optAjuda)) {
    QTextStream(stdout) << QString::fromUtf8(kAjuda);
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    Erro(QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().first()));
    return 2;
  }
  if (!parser.isSet(optCliente) || !parser.isSet(optImpressora)) {
    Erro(QString::fromUtf8(kUso));
    return 2;
  }
  // The flag catches text that is not a number or does not fit an int. "-1" converts well and is
  // stopped by the sign test, while 0 is a valid customer.
  bool ok = false;
  const int cliente = parser.value(optCliente).toInt(&ok);
  if (!ok || cliente < 0) {
    Erro(QStringLiteral("Código do cliente inválido: %1 (deve ser um número inteiro de 0 em diante).")
             .arg(parser.value(optCliente)));
    return 2;
  }
  const QString endereco = parser.value(optImpressora);

  TEtqOpcoes opcoes;
  // Without --dir the default already in opcoes stays. An empty value is refused rather than
  // treated as absent, so a script passing an unset variable does not write to the default folder
  // unnoticed.
  if (parser.isSet(optPasta)) {
    opcoes.pasta = parser.value(optPasta);
    if (opcoes.pasta.isEmpty()) {
      Erro(QStringLiteral("Pasta vazia em --dir."));
      return 2;
    }
  }
  // The sending mode has to be set before sistema is built from opcoes.
  opcoes.envio = parser.isSet(optSemEnvio) ? TEtqEnvio::Nenhum : TEtqEnvio::Direto;
  TEtqSistema sistema(opcoes);
  // An empty answer means the address was accepted. The check also applies with --no-send, and it
  // comes before standard input is read, so a wrong address does not wait for the data.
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
  // Just one final line break is dropped: "a\nb\n" gives two lines, while "a\n\n" still holds an
  // empty second line that EtqLeLinha has to judge.
  if (dados.endsWith('\n')) dados.chop(1);

  std::vector<TEtqLinha> etiquetas;
  int ruins = 0;
  if (!dados.isEmpty()) {
    const QList<QByteArray> linhas = dados.split('\n');
    etiquetas.reserve(static_cast<size_t>(linhas.size()));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      QByteArray bruto = linhas[i];
      // Input with CRLF line ends would otherwise leave a carriage return in the last field, the
      // barcode number.
      if (bruto.endsWith('\r')) bruto.chop(1);
      TEtqLinha etiqueta;
      // An empty result means the line was read into etiqueta, which is new on each pass, so no
      // field carries over from the line before.
      const QString problema = EtqLeLinha(bruto, etiqueta);
      if (problema.isEmpty()) {
        etiquetas.push_back(std::move(etiqueta));
      } else {
        // The loop goes on after a bad line so that one run reports them all, numbered from 1.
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
  // The generator is given the address of sistema, which is declared earlier and therefore
  // outlives it.
  TEstGeraEtiquetas gerador(cliente, &sistema);
  const auto avisa = [&gerador]() {
    for (const QString& aviso : gerador.Avisos()) Erro(QStringLiteral("aviso: ") + aviso);
  };
  try {
    for (const TEtqLinha& e : etiquetas)
      gerador.AdicionaEtiqueta(e.campos[0], e.campos[1], e.campos[2], e.campos[3], e.campos[4],
                               e.barcode);
    // Warnings are printed once all labels are added and before GeraEtiqueta, so they are shown
    // even if that call throws.
    avisa();
    gerador.GeraEtiqueta(endereco);
  } catch (const EEtiquetaErro& e) {
    Erro(e.Mensagem());
    return 1;
  }

  // Reached only when nothing was thrown. An empty input also ends here with code 0.
  QTextStream out(stdout);
  if (etiquetas.empty())
    out << QStringLiteral("Nenhuma etiqueta na entrada; nada foi gravado.") << '\n';
  else if (opcoes.envio == TEtqEnvio::Direto)
    out << QStringLiteral("%1 etiqueta(s) enviada(s) para %2.").arg(etiquetas.size()).arg(endereco)
        << '\n';
  else
    out << QStringLiteral("%1 etiqueta(s) gravada(s) em %2 (sem envio).")
               .arg(etiquetas.size())
               .arg(pasta)
        << '\n';
  return 0;
}
