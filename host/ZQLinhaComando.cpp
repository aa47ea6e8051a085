/*
 * Turns the arguments into a LinhaComando, leaving the splitting to QCommandLineParser and wording
 * the faults itself. One table of options feeds the parser, the usage text and the fault
 * descriptions, so the three agree. LeLinhaComando returns either the option values or, early, an
 * exit code with a text; refusals pass through recusa, which adds the usage. Nothing here prints
 * or ends the program: that is left to the caller, who looks at saida.
 */
#include "ZQLinhaComando.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

#include <algorithm>

namespace zq::host {

namespace {

// In the order the usage lists them.
enum { kAjuda, kBanco, kAbrir, kListar };
// The list order must match the enum above, since LeLinhaComando indexes it with those constants.
// A value name, the third argument, is what makes an option take a value; descreveErro and
// UsoZqhost test for it too. The list is static, so pointers to its elements stay valid.
const QList<QCommandLineOption>& opcoes() {
  static const QList<QCommandLineOption> lista = {
      QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda.")),
      QCommandLineOption(QStringLiteral("db"),
                         QStringLiteral("Banco de dados: arquivo (embarcado) ou servidor[/porta]:caminho."),
                         QStringLiteral("alvo")),
      QCommandLineOption(QStringLiteral("abrir"),
                         QStringLiteral("Abre a tela da classe informada logo após a entrada."),
                         QStringLiteral("classe")),
      QCommandLineOption(QStringLiteral("list-registered"),
                         QStringLiteral("Carrega o módulo e lista as classes registradas.")),
  };
  return lista;
}

// One letter gets one dash, longer names two: "h" gives -h and "db" gives --db.
QString comTracos(const QString& nome) {
  return (nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nome;
}

// Null when no option has that name; otherwise a pointer into the static list, which the caller
// does not own.
const QCommandLineOption* opcaoDeNome(const QString& nome) {
  for (const QCommandLineOption& o : opcoes())
    if (o.names().contains(nome)) return &o;
  return nullptr;
}

// The parser's own fault texts are English; this names the fault from the arguments.
QString descreveErro(const QCommandLineParser& parser, const QStringList& argumentos) {
  if (!parser.unknownOptionNames().isEmpty()) {
    QStringList nomes;
    for (const QString& n : parser.unknownOptionNames()) {
      // The parser gives the bare name; it was written with two dashes if one argument says so.
      const QString longa = QStringLiteral("--") + n;
      // For --xyz=1 the second test matches and the name is shown as --xyz; for -xyz neither does,
      // so it keeps one dash.
      const bool comDois = std::any_of(argumentos.begin(), argumentos.end(), [&](const QString& a) {
        return a == longa || a.startsWith(longa + QLatin1Char('='));
      });
      nomes << (comDois ? longa : QStringLiteral("-") + n);
    }
    return nomes.size() == 1 ? QStringLiteral("Opção desconhecida: %1.").arg(nomes.first())
                             : QStringLiteral("Opções desconhecidas: %1.").arg(nomes.join(QStringLiteral(", ")));
  }
  // With no unknown names left to report, the arguments are scanned again, past the program name,
  // for an option with a value too many or too few.
  for (int i = 1; i < argumentos.size(); ++i) {
    const QString& a = argumentos[i];
    if (a == QLatin1String("--")) break;
    if (!a.startsWith(QLatin1Char('-'))) continue;
    // For --db=x the body is "db=x", igual is 2 and the name looked up is "db".
    const QString corpo = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype igual = corpo.indexOf(QLatin1Char('='));
    const QCommandLineOption* o = opcaoDeNome(igual < 0 ? corpo : corpo.left(igual));
    if (!o) continue;
    const bool pedeValor = !o->valueName().isEmpty();
    // The last name is the long one, so -h=1 is reported as --help.
    if (!pedeValor && igual >= 0) return QStringLiteral("A opção %1 não aceita valor.").arg(comTracos(o->names().last()));
    // A value can be lacking only at the end of the line: anywhere else the parser takes the next
    // argument as the value.
    if (pedeValor && igual < 0 && i + 1 == argumentos.size())
      return QStringLiteral("Falta o valor da opção %1.").arg(comTracos(o->names().last()));
  }
  return QStringLiteral("Linha de comando inválida: %1.").arg(argumentos.mid(1).join(QLatin1Char(' ')));
}

// The option fields keep their defaults here, whatever was read before the fault.
LinhaComando recusa(const QString& motivo) {
  LinhaComando r;
  r.saida = 2;
  r.texto = QStringLiteral("zqhost: %1\n\n%2").arg(motivo, UsoZqhost());
  return r;
}

}  // namespace

QString UsoZqhost() {
  QString texto = QStringLiteral(
      "Uso: zqhost [opções]\n"
      "Abre o ZQ Cadastros: conecta ao banco de dados, pede a entrada do usuário e mostra as telas do módulo.\n"
      "\n"
      "Opções:\n");
  QStringList colunas;
  for (const QCommandLineOption& o : opcoes()) {
    QStringList nomes;
    for (const QString& n : o.names()) nomes << comTracos(n);
    QString coluna = nomes.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty()) coluna += QStringLiteral(" <%1>").arg(o.valueName());
    colunas << coluna;
  }
  // The widest column must be known before any line is padded. Here it is "--list-registered" with
  // 17 characters, so "-h, --help" with 10 gets 7 spaces more.
  qsizetype largura = 0;
  for (const QString& c : colunas) largura = qMax(largura, c.size());
  for (qsizetype i = 0; i < opcoes().size(); ++i)
    texto += QStringLiteral("  %1  %2\n").arg(colunas[i].leftJustified(largura), opcoes()[i].description());
  texto += QStringLiteral(
      "\n"
      "Sem --db, o banco vem da variável ZQ_DATABASE, da configuração \"banco\" ou, por fim, do banco\n"
      "embarcado padrão, criado com dados de demonstração na primeira execução.\n");
  return texto;
}

QStringList Argumentos(int argc, char** argv) {
  QStringList lista;
  for (int i = 0; i < argc; ++i) lista << QString::fromLocal8Bit(argv[i]);
  return lista;
}

LinhaComando LeLinhaComando(const QStringList& argumentos) {
  QCommandLineParser parser;
  // In the parser's default mode -db would mean the two short options -d and -b.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // -db as --db
  parser.addOptions(opcoes());
  if (!parser.parse(argumentos)) return recusa(descreveErro(parser, argumentos));
  if (!parser.positionalArguments().isEmpty())
    return recusa(QStringLiteral("Argumento inesperado: %1.").arg(parser.positionalArguments().first()));
  LinhaComando r;
  // Tested after the faults, so --help beside an unknown option is still refused; on a valid line
  // it wins over the other options.
  if (parser.isSet(opcoes()[kAjuda])) {
    r.saida = 0;
    r.texto = UsoZqhost();
    return r;
  }
  // An absent option reads as empty text, which EscolheBanco takes as no flag. Of a repeated
  // option the last value counts.
  r.banco = parser.value(opcoes()[kBanco]);
  r.abrir = parser.value(opcoes()[kAbrir]);
  r.listar = parser.isSet(opcoes()[kListar]);
  return r;
}

}  // namespace zq::host
