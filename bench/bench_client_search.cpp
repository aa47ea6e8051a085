// Client search against the lookup of one client by key, on a register of a million clients
// with Brazilian names: embedded, then through a Firebird server on loopback that the program
// starts itself. Prints the median of each kind of search, its ratio to the key lookup and,
// last, "ratio=R" with R the largest ratio.
//
//   zq_bench_client_search [--clientes N] [--repeticoes R] [--sem-servidor]

#include "ZQBenchMedida.h"
#include "ZQBenchServidor.h"
#include "data/ZQConnection.h"
#include "data/ZQDataSet.h"
#include "schema/ZQSchema.h"
#include "clients/uPesquisaClientesSQL.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const QString kConn = QStringLiteral("bench");

// Position sets frequency in these lists: Sorteia favours the low indexes, so moving a name
// changes how often it occurs and how many rows its search returns.
const char* const kMasculinos[] = {
    "JOSÉ", "JOÃO", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS", "LUIZ", "MARCOS",
    "LUÍS", "GABRIEL", "RAFAEL", "DANIEL", "MARCELO", "BRUNO", "EDUARDO", "FELIPE", "RAIMUNDO", "RODRIGO",
    "MANOEL", "MATEUS", "ANDRÉ", "FERNANDO", "FÁBIO", "LEONARDO", "GUSTAVO", "GUILHERME", "LEANDRO", "TIAGO",
    "ANDERSON", "RICARDO", "MÁRCIO", "JORGE", "SEBASTIÃO", "ALEXANDRE", "ROBERTO", "EDSON", "DIEGO", "VITOR",
    "SÉRGIO", "CLÁUDIO", "MATHEUS", "THIAGO", "GERALDO", "ADRIANO", "LUCIANO", "JÚLIO", "RENATO", "ALEX",
    "VINÍCIUS", "ROGÉRIO", "SAMUEL", "RONALDO", "MÁRIO", "FLÁVIO", "DOUGLAS", "IGOR", "DAVI", "OTÁVIO",
    "ARTHUR", "HEITOR", "BERNARDO", "ENZO", "MIGUEL", "CAUÃ", "JOAQUIM", "BENEDITO", "ERNESTO", "WAGNER"};
const char* const kFemininos[] = {
    "MARIA", "ANA", "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA", "MÁRCIA", "FERNANDA", "PATRÍCIA", "ALINE",
    "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JÉSSICA", "LETÍCIA", "JÚLIA", "LUCIANA", "VANESSA", "MARIANA",
    "GABRIELA", "VERA", "VITÓRIA", "LARISSA", "CLÁUDIA", "BEATRIZ", "LUANA", "RITA", "SÔNIA", "RENATA",
    "ELIANE", "JOSEFA", "SIMONE", "NATÁLIA", "CRISTIANE", "CARLA", "DÉBORA", "ROSÂNGELA", "JAQUELINE", "ROSA",
    "DANIELA", "ALINE", "APARECIDA", "LÚCIA", "CONCEIÇÃO", "TEREZINHA", "RAIMUNDA", "HELENA", "ALICE", "LAURA",
    "VALENTINA", "SOFIA", "ISABELA", "MANUELA", "LÍVIA", "CECÍLIA", "ELOÁ", "YASMIN", "GIOVANA", "HELOÍSA",
    "LORENA", "TATIANE", "KELLY", "REGINA", "ODETE", "IRENE", "GLÓRIA", "DAIANE", "ÂNGELA", "INÊS"};
// "D'ÁVILA" needs the escaping done by Quoted. "DE LIMA" adds two words, of which UltimoNome later
// takes only "LIMA".
const char* const kSobrenomes[] = {
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
    "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA",
    "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
    "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA", "ARAÚJO", "PINTO", "CORREIA", "CAVALCANTI", "MONTEIRO",
    "MOURA", "CAMPOS", "BATISTA", "BEZERRA", "FIGUEIREDO", "BRANDÃO", "CASTRO", "MEDEIROS", "XAVIER", "AZEVEDO",
    "PIRES", "BORGES", "REIS", "MIRANDA", "FARIAS", "GUIMARÃES", "PAIVA", "SIQUEIRA", "QUEIROZ", "TAVARES",
    "CUNHA", "MELO", "VASCONCELOS", "CORDEIRO", "SAMPAIO", "BRAGA", "FONSECA", "MOTA", "LEITE", "AGUIAR",
    "BITTENCOURT", "FALCÃO", "CHAVES", "PRADO", "VALENTE", "NOGUEIRA", "PACHECO", "SALES", "DUARTE", "ESTEVES",
    "LACERDA", "MAGALHÃES", "MOTTA", "ASSUNÇÃO", "CONCEIÇÃO", "BRITO", "PAES", "PORTO", "BRAZ", "ABREU",
    "D'ÁVILA", "DE LIMA", "SCHMIDT", "MÜLLER", "WEBER", "KOWALSKI", "NAKAMURA", "YAMAMOTO", "ROSSI", "RUSSO"};
const char* const kLigacoes[] = {"DA", "DOS", "DE", "DAS"};

// Takes the array by reference, so N is its true length; a plain pointer does not compile.
template <class T, std::size_t N>
constexpr std::size_t Tamanho(const T (&)[N]) { return N; }

// Popular names are much more frequent than the others, as in a real register.
std::size_t Sorteia(std::mt19937& rng, std::size_t n) {
  // Squaring x pulls the draw towards 0. With n = 100, x = 0.5 gives index 25, so the first
  // quarter of the list receives half of the draws, and index 0 alone about one in ten. The min
  // keeps the index inside the list if x * x reaches 1; n must be at least 1.
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double x = u(rng);
  return std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * x * x));
}

// feminino chooses both the list of first names and the SEXO value written, so the two agree.
struct Cliente {
  QString nome;
  bool feminino;
};

Cliente NovoCliente(std::mt19937& rng) {
  // All draws come from one generator in a fixed order, so adding or moving one changes every name
  // after it.
  std::bernoulli_distribution feminino(0.52), composto(0.35), ligacao(0.3), doisSobrenomes(0.6);
  Cliente c;
  c.feminino = feminino(rng);
  auto primeiro = [&] {
    return QString::fromUtf8(c.feminino ? kFemininos[Sorteia(rng, Tamanho(kFemininos))]
                                        : kMasculinos[Sorteia(rng, Tamanho(kMasculinos))]);
  };
  auto sobrenome = [&] { return QString::fromUtf8(kSobrenomes[Sorteia(rng, Tamanho(kSobrenomes))]); };
  // A name has two to five parts, such as "MARIA ANA SILVA DOS SANTOS". The first name and the
  // last surname are unconditional, so PrimeiroNome and UltimoNome both find a word.
  QStringList partes{primeiro()};
  if (composto(rng)) partes << primeiro();
  if (doisSobrenomes(rng)) partes << sobrenome();
  if (ligacao(rng)) partes << QString::fromUtf8(kLigacoes[rng() % Tamanho(kLigacoes)]);
  partes << sobrenome();
  c.nome = partes.join(QLatin1Char(' '));
  return c;
}

// Doubles each apostrophe, as SQL literals require: D'ÁVILA becomes 'D''ÁVILA'. It works on a copy
// and leaves the caller's name as it was.
QString Quoted(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

using zq::bench::Executa;

// Fills the register in EXECUTE BLOCKs of 200 rows, 50 blocks per transaction. Every 100th
// client has an open stay. Returns the names written (to draw the searches from).
bool Preenche(QSqlDatabase db, int total, QStringList* nomes) {
  // Written first because every client below carries CODCIDADE 1.
  if (!Executa(db, QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')")))
    return false;
  // The seed makes runs repeatable with one standard library; the distributions may give other
  // values in another, since the standard does not fix their algorithms.
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> dia(0, 365 * 90);
  const QDate base(1935, 1, 1);
  QElapsedTimer t;
  t.start();
  int registro = 0;
  // registro alone drives the three loops, and each tests it, so the last block and transaction
  // may be short. With 10,250 clients the first transaction takes 10,000 and the second a block of
  // 200 and one of 50.
  while (registro < total) {
    if (!db.transaction()) return false;
    for (int bloco = 0; bloco < 50 && registro < total; ++bloco) {
      QString sql = QStringLiteral("EXECUTE BLOCK AS BEGIN\n");
      for (int i = 0; i < 200 && registro < total; ++i) {
        ++registro;
        const Cliente c = NovoCliente(rng);
        // Names are appended in key order: nomes[i] belongs to REGISTRO i + 1.
        nomes->append(c.nome);
        // The first arg fills %1, the three-argument one fills %2 to %4 in a single pass, and the
        // last fills %5. Firebird reads a date with dots as day, month, year, hence the format.
        sql += QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME, SEXO, NASCIMENTO, ENDERECO, NUMERO, BAIRRO, "
                              "CODCIDADE, CEP, TP_REGISTRO, FL_ATIVO) VALUES (%1, %2, '%3', '%4', 'RUA XV DE NOVEMBRO', "
                              "'%5', 'CENTRO', 1, '80020310', 'F', 'T');\n")
                   .arg(registro)
                   .arg(Quoted(c.nome), c.feminino ? QStringLiteral("FEMININO") : QStringLiteral("MASCULINO"),
                        base.addDays(dia(rng)).toString(QStringLiteral("dd.MM.yyyy")))
                   .arg(registro % 2000);
        // The stay follows its client's insert in the same block. Client 300 gets stay 3, so stay
        // keys are also consecutive.
        if (registro % 100 == 0)
          sql += QStringLiteral("INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO) "
                                "VALUES (%1, %2, CURRENT_TIMESTAMP);\n")
                     .arg(registro / 100)
                     .arg(registro);
      }
      sql += QStringLiteral("END");
      if (!Executa(db, sql)) {
        // Undoes only the current transaction, at most 50 blocks; those committed before remain in
        // the file.
        db.rollback();
        return false;
      }
    }
    if (!db.commit()) return false;
    // Commits fall every 10,000 clients, so this reports after every tenth one.
    if (registro % 100000 == 0)
      std::fprintf(stderr, "  %d clientes (%.0f s)\n", registro, static_cast<double>(t.elapsed()) / 1000.0);
  }
  // The indexes' selectivity is recomputed only once all rows are in, because Firebird does not
  // update it during inserts and the optimizer relies on it to choose a plan.
  return Executa(db, QStringLiteral("SET STATISTICS INDEX IX_CLIENTES_NM_PESQUISA")) &&
         Executa(db, QStringLiteral("SET STATISTICS INDEX IX_CLIENTES_PESQ_SOBRENOME"));
}

// Works on its own copy, so the caller's times keep their order. v must not be empty; 101 times
// give the one at index 50.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Opens the statement as a screen does (a dataset that reads every row) and returns the ms.
double Abre(const QSqlDatabase& db, const QString& sql, const QList<std::pair<QString, QVariant>>& params,
            int* linhas) {
  // The clock starts before the dataset exists, so the time covers setup, parameters, opening and
  // counting. Key lookups and searches both go through here and carry the same overhead.
  QElapsedTimer t;
  t.start();
  TZQDataSet ds;
  ds.SetConnection(db);
  ds.SetReadOnly(true);
  ds.SetCommandText(sql);
  for (const auto& [nome, valor] : params) ds.ParamByName(nome)->SetValue(valor);
  QString erro;
  // A failed statement ends the program, since its short time would otherwise enter the median.
  if (!ds.Open(&erro)) {
    std::fprintf(stderr, "falha: %s\n", qPrintable(erro));
    std::exit(1);
  }
  *linhas = ds.RecordCount();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// For "JOSÉ DA SILVA" these two return "JOSÉ" and "SILVA"; the connective is in neither.
QString PrimeiroNome(const QString& nome) { return nome.section(QLatin1Char(' '), 0, 0); }
QString UltimoNome(const QString& nome) { return nome.section(QLatin1Char(' '), -1); }

// Medians of the searches and the key lookup on one connection; returns the largest ratio.
double Mede(const QString& titulo, const QSqlDatabase& db, const QStringList& nomes, int repeticoes) {
  // Seeded anew in each call, so the embedded and the server runs search for the same clients in
  // the same order.
  std::mt19937 rng(7);
  // Both ends are included and nomes must not be empty, as the upper limit would then be -1.
  std::uniform_int_distribution<int> qual(0, static_cast<int>(nomes.size()) - 1);
  // Gathers the times and the total rows of one kind of search across all rounds.
  struct Tipo {
    const char* nome;
    std::vector<double> ms;
    long long linhas = 0;
  };
  Tipo chave{"chave", {}}, primeiro{"nome", {}}, ultimo{"sobrenome", {}}, ambos{"nome+sobrenome", {}};
  const QString porChave = QStringLiteral("SELECT * FROM CLIENTES WHERE REGISTRO = :REGISTRO");
  auto pesquisa = [&](Tipo& tipo, const QString& nome, const QString& sobrenome) {
    TFiltroPesquisaClientes f;
    f.TipoPesquisa = QStringLiteral("TODOS");
    // As typed at the front desk: without accents, in lower case.
    f.Nome = nome.normalized(QString::NormalizationForm_D).remove(QRegularExpression(QStringLiteral("\\p{Mn}"))).toLower();
    f.Sobrenome = sobrenome.toLower();
    // The statement is built before Abre starts its clock, so only the database work is timed.
    const TPesquisaClientesSQL s = MontaPesquisaClientes(f);
    int n = 0;
    tipo.ms.push_back(Abre(db, s.Sql, s.Params, &n));
    tipo.linhas += n;
  };
  // Each round runs the lookup and the three searches in turn, so a slow spell of the machine
  // spreads over all kinds instead of falling on one.
  for (int i = 0; i < repeticoes; ++i) {
    const QString& nome = nomes[qual(rng)];
    int n = 0;
    // Keys start at 1 and indexes at 0, hence the + 1. This is a separate draw, so the client
    // looked up need not be the one searched by name.
    chave.ms.push_back(Abre(db, porChave, {{QStringLiteral("REGISTRO"), qual(rng) + 1}}, &n));
    chave.linhas += n;
    // The first name and the surname of a client chosen at random: common names come up as
    // often as they occur. The full first name(s) narrow the search as a receptionist would.
    const QString nomes2 = nome.section(QLatin1Char(' '), 0, 1);
    // For "MARIA ANA DOS SANTOS" the three searches look for "maria ana", then "santos", then
    // "maria" with "santos".
    pesquisa(primeiro, nomes2, QString());
    pesquisa(ultimo, QString(), UltimoNome(nome));
    pesquisa(ambos, PrimeiroNome(nome), UltimoNome(nome));
  }
  const double base = Mediana(chave.ms);
  double maior = 0.0;
  std::printf("%s\n", qPrintable(titulo));
  // The list holds pointers to avoid copying the vectors of times. The key lookup comes first with
  // ratio 1.00 and is kept out of maior, which compares searches only.
  for (Tipo* t : {&chave, &primeiro, &ultimo, &ambos}) {
    const double m = Mediana(t->ms);
    const double ratio = m / base;
    if (t != &chave) maior = std::max(maior, ratio);
    std::printf("  %-16s mediana %8.3f ms  linhas/pesquisa %8.1f  razão %6.2f\n", t->nome, m,
                static_cast<double>(t->linhas) / static_cast<double>(repeticoes), ratio);
  }
  // Output to a pipe is held in a buffer; flushing shows the embedded results before the long
  // start of the server run.
  std::fflush(stdout);
  return maior;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  int total = 1000000, repeticoes = 101;
  bool servidor = true;
  for (int i = 1; i < args.size(); ++i) {
    // An option given last without its value fails the size test and is ignored, leaving the
    // default.
    if (args[i] == QLatin1String("--clientes") && i + 1 < args.size())
      total = args[++i].toInt();
    else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size())
      repeticoes = args[++i].toInt();
    else if (args[i] == QLatin1String("--sem-servidor"))
      servidor = false;
  }
  zq::PrepareFirebirdEnvironment();
  // Declared before the server object, so the folder is removed after the server that keeps its
  // files there has stopped.
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("clientes.fdb"));
  QString erro;
  if (!zq::bench::CriaBanco(arquivo, kConn)) return 1;
  QStringList nomes;
  std::fprintf(stderr, "Preenchendo %d clientes...\n", total);
  if (!Preenche(QSqlDatabase::database(kConn), total, &nomes)) return 1;
  double maior = Mede(QStringLiteral("embarcado (%1 clientes)").arg(total), QSqlDatabase::database(kConn), nomes,
                      repeticoes);
  // Closed before AbreCopia copies the file, so the copy is taken from a database no longer in
  // use, and the connection name is free for the server run.
  zq::CloseDatabase(kConn);

  if (servidor) {
    TZQBenchServidor fb;
    // The server's files go in their own subfolder, so its clientes.fdb does not clash with the
    // embedded one of the same name.
    if (!fb.Inicia(dir.filePath(QStringLiteral("fb")))) return 1;
    if (!fb.AbreCopia(arquivo, QStringLiteral("clientes.fdb"), kConn)) return 1;
    // The copy holds the same clients, so nomes still matches its keys and the result can be
    // merged into the same maximum.
    maior = std::max(maior, Mede(QStringLiteral("servidor em loopback"), QSqlDatabase::database(kConn), nomes,
                                 repeticoes));
    // The connection closes while the server still runs; fb stops it at the end of this block.
    zq::CloseDatabase(kConn);
  }
  std::printf("ratio=%.2f\n", maior);
  return 0;
}
