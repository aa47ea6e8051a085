// zqestoque: stock maintenance on the inventory engine's own operations.
//   zqestoque reprocess --db TARGET --year Y --month M [--substock S] [--product P]
//       rebuilds balances, average costs and summaries of the competence: everything, one
//       sub-stock, one product everywhere, or one product in one sub-stock
//   zqestoque sweep-unconfirmed --db TARGET
//       reverses every movement that still has unconfirmed items
// TARGET is a file (embedded) or host[/port]:path (server; credentials from ZQ_DB_USER /
// ZQ_DB_PASSWORD or a prompt). Exit code 0 on success (and for --help), 1 on failure, 2 on
// wrong usage. A console program: no window library is used.

#include "inventory/EstMotor.h"
#include "tools/ZQToolSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <climits>
#include <iostream>
#include <unistd.h>

using namespace zq;

namespace {

const QString kConn = QStringLiteral("zqestoque");

const QString kUso = QStringLiteral(
    "uso: zqestoque reprocess --db ALVO --year ANO --month MES [--substock SUBESTOQUE] [--product PRODUTO]\n"
    "     zqestoque sweep-unconfirmed --db ALVO\n"
    "     zqestoque --help\n"
    "\n"
    "Comandos:\n"
    "  reprocess          reprocessa saldos, custos médios e resumos da competência: todos os\n"
    "                     subestoques, um subestoque (--substock), um produto em todos os\n"
    "                     subestoques (--product) ou um produto em um subestoque (os dois)\n"
    "  sweep-unconfirmed  exclui os movimentos que ainda têm itens não confirmados\n"
    "\n"
    "ALVO: caminho de um arquivo (embarcado) ou servidor[/porta]:caminho; as credenciais do\n"
    "servidor vêm de ZQ_DB_USER / ZQ_DB_PASSWORD ou são pedidas no terminal.\n"
    "Códigos de saída: 0 sucesso, 1 falha, 2 uso incorreto.");

int usage(const QString& motivo = {}) {
  if (!motivo.isEmpty()) tools::PrintError(motivo);
  tools::PrintError(kUso);
  return 2;
}

// A progress bar on stderr (a terminal only), driven by the engine's callbacks.
class Progresso {
 public:
  Progresso() : FAtivo(isatty(STDERR_FILENO)) {}
  ~Progresso() {
    // Moves past the bar, so that the next message starts on a line of its own.
    if (FAtivo && FDesenhou) std::cerr << std::endl;
  }
  // The returned callback keeps a pointer to this object, so the engine must not call it after the
  // Progresso is gone; reprocessa keeps both calls and object in one block.
  TEstProgresso Subestoques() {
    return [this](int feito, int total) {
      FSub = {feito, total};
      // A step in the sub-stocks starts the product count again but keeps its total; otherwise the
      // finished products would be added on top of the sub-stock just counted.
      FProd = {0, FProd.second};
      desenha();
    };
  }
  TEstProgresso Produtos() {
    return [this](int feito, int total) {
      FProd = {feito, total};
      desenha();
    };
  }

 private:
  void desenha() {
    if (!FAtivo) return;
    const double prod = FProd.second > 0 ? double(FProd.first) / FProd.second : 0.0;
    // The products move the bar within the current sub-stock. With sub-stocks 2/5 and products
    // 30/60, prod is 0.5 and total is 2.5 / 5 = 0.5, drawn as 20 marks and 50%. At 5/5 the product
    // part is dropped, so the bar ends at 100%. Without sub-stocks the products alone make the
    // total.
    const double total = FSub.second > 0 ? (FSub.first + (FSub.first < FSub.second ? prod : 0.0)) / FSub.second : prod;
    // The cap keeps the padding of largura - cheio from going negative.
    const int largura = 40, cheio = std::min(largura, static_cast<int>(total * largura));
    QString linha = QStringLiteral("\r[") + QString(cheio, QLatin1Char('#')) + QString(largura - cheio, QLatin1Char(' ')) +
                    QStringLiteral("] %1%").arg(static_cast<int>(total * 100), 3);
    if (FSub.second > 0) linha += QStringLiteral("  subestoque %1/%2").arg(FSub.first).arg(FSub.second);
    if (FProd.second > 0) linha += QStringLiteral("  produto %1/%2").arg(FProd.first).arg(FProd.second);
    std::cerr << linha.toStdString() << std::flush;
    FDesenhou = true;
  }
  bool FAtivo;
  bool FDesenhou = false;
  std::pair<int, int> FSub{0, 0}, FProd{0, 0};
};

// Accepts a whole number within the two limits, both included. Empty text, other characters and a
// value too large for int all fail. valor is written even then, so it may be used only after a
// true result: "13" as a month leaves 13 there and returns false.
bool inteiro(const QString& texto, int minimo, int maximo, int* valor) {
  bool ok = false;
  *valor = texto.toInt(&ok);
  return ok && *valor >= minimo && *valor <= maximo;
}

// Warns about wide reprocessings that were cut off, with the command that reruns each.
void avisaPendentes(TEstMotor& est, const QString& alvo) {
  const auto pendentes = est.ReprocessamentosPendentes();
  // Not being able to check is only a warning; the command that was asked for still runs.
  if (!pendentes) {
    tools::PrintError(QStringLiteral("Aviso: não foi possível verificar se há reprocessamentos interrompidos: %1")
                          .arg(est.LastError()));
    return;
  }
  for (const TEstReprocessoPendente& p : *pendentes) {
    QString comando = QStringLiteral("zqestoque reprocess --db %1 --year %2 --month %3").arg(alvo).arg(p.Ano).arg(p.Mes);
    // A code of 0 stands for all, so its option is left out. A pending run of sub-stock 2 for
    // 3/2024 without a product gives "--year 2024 --month 3 --substock 2".
    if (p.SubEstoque > 0) comando += QStringLiteral(" --substock %1").arg(p.SubEstoque);
    if (p.Produto > 0) comando += QStringLiteral(" --product %1").arg(p.Produto);
    tools::PrintError(QStringLiteral("Aviso: um reprocessamento do estoque foi interrompido antes do fim (%1); saldos, "
                                     "custos e resumos podem estar incompletos. Para refazê-lo: %2")
                          .arg(p.Descricao(), comando));
  }
}

// Checks the options, runs the matching engine call and prints a summary. In subestoque and
// produto 0 means not restricted; the limits below start at 1, so a given code cannot be mistaken
// for that. Returns 2 for a bad year or month and 1 for an unknown code or a failed run.
int reprocessa(TEstMotor& est, const QCommandLineParser& parser) {
  int ano = 0, mes = 0, subestoque = 0, produto = 0;
  // A missing --year gives an empty value, which is not a number, so it ends in this same message.
  if (!inteiro(parser.value(QStringLiteral("year")), 1900, 9999, &ano))
    return usage(QStringLiteral("Informe o ano da competência (--year) entre 1900 e 9999."));
  if (!inteiro(parser.value(QStringLiteral("month")), 1, 12, &mes))
    return usage(QStringLiteral("Informe o mês da competência (--month) entre 1 e 12."));
  // The table is queried only if the text is a valid number. A malformed code and an unregistered
  // one share the message, which shows the text as typed.
  if (parser.isSet(QStringLiteral("substock")) &&
      (!inteiro(parser.value(QStringLiteral("substock")), 1, INT_MAX, &subestoque) ||
       !est.ResultIsEmpty(QStringLiteral("SELECT 1 FROM ESTSUBESTOQUE WHERE CODIGO = %d"), {subestoque}).ComLinhas())) {
    tools::PrintError(QStringLiteral("Subestoque %1 não cadastrado.").arg(parser.value(QStringLiteral("substock"))));
    return 1;
  }
  if (parser.isSet(QStringLiteral("product")) &&
      (!inteiro(parser.value(QStringLiteral("product")), 1, INT_MAX, &produto) ||
       !est.ResultIsEmpty(QStringLiteral("SELECT 1 FROM PRODUTOS WHERE CODIGO = %d"), {produto}).ComLinhas())) {
    tools::PrintError(QStringLiteral("Produto %1 não cadastrado.").arg(parser.value(QStringLiteral("product"))));
    return 1;
  }
  if (est.GloGetConfZQMateriais().ControlaCodigoBarras) {
    tools::PrintError(QStringLiteral("O estoque é controlado por código de barras: não há saldos a reprocessar."));
    return 1;
  }

  QElapsedTimer relogio;
  relogio.start();
  bool ok = false;
  {
    // The bar lives in this block, so its line is ended before the result or the error is printed.
    Progresso p;
    // The narrowest case comes first, since a test for the product alone would also catch product
    // and sub-stock together. That case shows no bar. A product alone advances by sub-stocks, a
    // sub-stock alone by products, and everything by both, as the bar's two counters expect.
    if (produto > 0 && subestoque > 0)
      ok = est.ReprocessaEstoque(produto, subestoque, ano, mes, true, false);
    else if (produto > 0)
      ok = est.ReprocessaEstoque(produto, QDate(ano, mes, 1), p.Subestoques());
    else if (subestoque > 0)
      ok = est.ReprocessaEstoque(subestoque, ano, mes, p.Produtos());
    else
      ok = est.ReprocessaEstoque(ano, mes, p.Subestoques(), p.Produtos());
  }
  if (!ok) {
    // The month is padded to two digits, so 3 is shown as 03, and an empty engine error is
    // replaced by a general text.
    tools::PrintError(QStringLiteral("O reprocessamento de %1/%2 falhou: %3")
                          .arg(mes, 2, 10, QLatin1Char('0'))
                          .arg(ano)
                          .arg(est.LastError().isEmpty() ? QStringLiteral("erro no banco de dados") : est.LastError()));
    return 1;
  }
  // The conditions are joined as text; they hold only integers that inteiro has accepted, so
  // nothing needs quoting.
  QString filtro = QStringLiteral("ANO = %1 AND MES = %2").arg(ano).arg(mes);
  if (subestoque > 0) filtro += QStringLiteral(" AND CODSUBESTOQUE = %1").arg(subestoque);
  if (produto > 0) filtro += QStringLiteral(" AND CODPRODUTO = %1").arg(produto);
  const int saldos = est.ResultValue(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE ") + filtro, {},
                                     QMetaType::Int).toInt();
  // This count is for the whole month, whatever sub-stock or product was asked for, while the
  // balances above follow the filter.
  const int itens = est.ResultValue(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE COMPETENCIA_ANO = %d "
                                                   "AND COMPETENCIA_MES = %d"),
                                    {ano, mes}, QMetaType::Int).toInt();
  // The time is given in seconds with one decimal: 12340 ms is shown as 12.3. It includes the two
  // counts just made.
  tools::PrintLine(QStringLiteral("Competência %1/%2 reprocessada em %3 s: %4 saldos gravados, %5 itens no mês.")
                       .arg(mes, 2, 10, QLatin1Char('0'))
                       .arg(ano)
                       .arg(QString::number(relogio.elapsed() / 1000.0, 'f', 1))
                       .arg(saldos)
                       .arg(itens));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  // Makes -year read as --year; by default Qt would take it as the single-letter options y, e, a
  // and r.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption ajuda(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra o uso."));
  parser.addOption(ajuda);
  // Naming a value makes the parser require one, so an option left without it fails in parse().
  for (const char* nome : {"db", "year", "month", "substock", "product"})
    parser.addOption(QCommandLineOption(QString::fromLatin1(nome), QString(), QStringLiteral("valor")));
  parser.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("reprocess ou sweep-unconfirmed"));
  if (!parser.parse(app.arguments())) {
    // Parsing failed, yet no unknown name means that a known option came without its value.
    const QStringList desconhecidas = parser.unknownOptionNames();
    return usage(desconhecidas.isEmpty() ? QStringLiteral("Opção sem valor: informe o valor de cada opção.")
                                         : QStringLiteral("Opção desconhecida: --%1").arg(desconhecidas.first()));
  }
  // Handled before the command and --db are required, so --help works alone.
  if (parser.isSet(ajuda)) {
    tools::PrintLine(kUso);
    return 0;
  }
  const QStringList posicionais = parser.positionalArguments();
  if (posicionais.isEmpty()) return usage();
  const QString comando = posicionais[0];
  if (comando != QLatin1String("reprocess") && comando != QLatin1String("sweep-unconfirmed"))
    return usage(QStringLiteral("Comando desconhecido: %1").arg(comando));
  if (posicionais.size() > 1) return usage(QStringLiteral("Argumento inesperado: %1").arg(posicionais[1]));
  if (!parser.isSet(QStringLiteral("db"))) return usage(QStringLiteral("Informe o banco de dados (--db)."));
  // optionNames() lists each option as often as it was given. --db is known to be there, so a size
  // of 1 means nothing else was passed; --db X --year 2024 gives 2 and is refused.
  if (comando == QLatin1String("sweep-unconfirmed") && parser.optionNames().size() != 1)
    return usage(QStringLiteral("sweep-unconfirmed aceita apenas --db."));

  // Leaves the schema argument at its default, so a database whose schema is not the program's is
  // refused before the engine touches it.
  if (!tools::OpenTarget(parser.value(QStringLiteral("db")), kConn)) return 1;
  int rc = 0;
  {
    // The nested blocks fix the order of the teardown: the engine goes first, then the host is
    // unregistered and destroyed, and the connection is closed last.
    TZQConexaoPadrao host(kConn);
    SetHost(&host);
    {
      // Declared before est because the callback stored in the engine refers to it and must not
      // outlive it.
      int mensagens = 0;
      TEstMotor est;
      est.SetMensagens([&mensagens](const QString& texto) {
        // The engine's texts can have line breaks; each is put on a single line of stderr.
        tools::PrintError(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        ++mensagens;
      });
      // Runs for both commands, before either changes anything, so the warning shows the state
      // left by earlier runs.
      avisaPendentes(est, parser.value(QStringLiteral("db")));
      if (comando == QLatin1String("reprocess")) {
        rc = reprocessa(est, parser);
      } else {
        // The number refused is taken from the messages the engine has sent since the callback was
        // set. Refusals do not change the exit code, which stays 0.
        const int excluidos = est.ExcluiDoEstoqueRegistrosNaoConfirmados();
        tools::PrintLine(QStringLiteral("%1 movimento(s) não confirmado(s) excluído(s); %2 recusado(s).")
                             .arg(excluidos)
                             .arg(mensagens));
      }
    }
    // The host is a local object, so its address is withdrawn before it goes out of scope.
    SetHost(nullptr);
  }
  CloseDatabase(kConn);
  return rc;
}
