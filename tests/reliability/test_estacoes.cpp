// Many workstations on one server at once: separate processes (zq_estacao), each with its own
// connection, register clients with cards, edit the same clients, post and reverse stock
// movements of the same products and take keys. Afterwards the database must hold every row
// they created exactly once, no key twice, every edit either in the chain of written values or
// told to its user, and stock balances a reprocess from scratch leaves as they are.
// ZQ_ESTACOES and ZQ_ESTACOES_OPERACOES change the number of workstations and operations.

#include "inventory/ZQEstTrava.h"
#include "support/ZQTestSupport.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>
#include <thread>

namespace {

using namespace zq::test;

const QString kConferencia = QStringLiteral("conferencia");

int Variavel(const char* nome, int padrao) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(nome, &ok);
  return ok && v > 0 ? v : padrao;
}

// What the workstations reported, put together.
struct Relato {
  QList<QPair<int, QString>> clientes;  // key, card number
  struct Edicao {
    QString antes, depois;
  };
  QHash<int, QList<Edicao>> editados;     // by client
  QHash<int, QStringList> avisados;       // by client: the values refused
  QList<int> lancados, estornados, chaves;
  int operacoes = 0, conflitos = 0, retentativas = 0;
  QStringList erros;

  void Le(int estacao, const QString& saida) {
    static const QRegularExpression edicao(QStringLiteral("^editado (\\d+) \\[(.*)\\] \\[(.*)\\]$"));
    static const QRegularExpression aviso(QStringLiteral("^avisado (\\d+) \\[(.*)\\]$"));
    static const QRegularExpression contagem(
        QStringLiteral("^contagem operacoes=(\\d+) conflitos=(\\d+) retentativas=(\\d+) erros=(\\d+)$"));
    bool contou = false;
    for (const QString& linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QStringList p = linha.split(QLatin1Char(' '));
      if (auto m = edicao.match(linha); m.hasMatch()) {
        editados[m.captured(1).toInt()] << Edicao{m.captured(2), m.captured(3)};
      } else if (auto a = aviso.match(linha); a.hasMatch()) {
        avisados[a.captured(1).toInt()] << a.captured(2);
      } else if (auto c = contagem.match(linha); c.hasMatch()) {
        operacoes += c.captured(1).toInt();
        conflitos += c.captured(2).toInt();
        retentativas += c.captured(3).toInt();
        contou = true;
      } else if (p[0] == QLatin1String("cliente") && p.size() == 3) {
        clientes << qMakePair(p[1].toInt(), p[2]);
      } else if (p[0] == QLatin1String("lancado")) {
        lancados << p.value(1).toInt();
      } else if (p[0] == QLatin1String("estornado")) {
        estornados << p.value(1).toInt();
      } else if (p[0] == QLatin1String("chave")) {
        chaves << p.value(1).toInt();
      } else {
        erros << QStringLiteral("estação %1: %2").arg(estacao).arg(linha);
      }
    }
    if (!contou) erros << QStringLiteral("estação %1 não terminou").arg(estacao);
  }
};

QSqlDatabase Conferencia() { return QSqlDatabase::database(kConferencia, false); }

// The rows of the tables the stock engine keeps, each as text, sorted. Numbers are compared to
// the ten decimals a posting writes them with (a reprocess stores the cost unrounded).
QStringList Saldos() {
  QStringList linhas;
  QSqlQuery q(Conferencia());
  q.setForwardOnly(true);
  for (const char* t : {"ESTPRODUTOESTOQUE", "SUMARIO_MOVIMENTOS_PRODUTO", "ESTMOVIQUANTIDADE"}) {
    if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)))) {
      ADD_FAILURE() << t;
      continue;
    }
    QStringList desta;
    const QSqlRecord r = q.record();
    while (q.next()) {
      QStringList campos;
      for (int i = 0; i < r.count(); ++i) {
        const QVariant v = q.value(i);
        campos << r.fieldName(i) + QLatin1Char('=') +
                      (v.isNull() ? QStringLiteral("NULL")
                                  : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 10) : v.toString());
      }
      desta << QLatin1String(t) + QLatin1Char('|') + campos.join(QLatin1Char('|'));
    }
    desta.sort();
    linhas << desta;
  }
  return linhas;
}

void Prepara() {
  for (const char* s : {
           "INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (1, 'CURITIBA', '4106902', NULL, 'PR')",
           "UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL TESTE', ENDERECO = 'AVENIDA BRASIL', NR_ENDERECO = '1500', "
           "BAIRRO = 'CENTRO', UF = 'PR', CEP = '80010000', TELEFONE = '4132221000', CD_CIDADE = 1 WHERE REGISTRO = 1",
           "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO) VALUES (2, 'PARTICULAR', 5)",
           "INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (1, 'FARMÁCIA', '01.01.2020')",
           "INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (2, 'POSTO', '01.01.2020')",
           "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1.01', 'GAZES', 'T')",
           "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) VALUES (1, 'GAZE', '1.01', 'UN', '01.01.2020')",
           "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) VALUES (2, 'SORO', '1.01', 'UN', '01.01.2020')",
           "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) VALUES (3, 'LUVA', '1.01', 'UN', '01.01.2020')"})
    Exec(Conferencia(), QString::fromUtf8(s));
  // The shared clients 1..4, whose father's name every workstation edits.
  for (int c = 1; c <= 4; ++c)
    Exec(Conferencia(), QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME, SEXO, NASCIMENTO, TIPODOC, CGC, MAE, PAI, "
                                       "TP_REGISTRO, CODCIDADE, ENDERECO, NUMERO, BAIRRO, CEP, ID_RESPONSAVEL, "
                                       "RESPONSAVEL, TIPO_DOC_RESPONSAVEL, DOC_RESPONSAVEL, ENDERECORES, "
                                       "NUMERO_ENDERECO_RESPONSAVEL, CD_CIDADE_RESPONSAVEL, CEP_RESPONSAVEL, "
                                       "RESPONSAVEL_MORA_JUNTO) VALUES (%1, 'CLIENTE COMUM %2', 'MASCULINO', "
                                       "'01.02.1980', 'RG', '%1%1%1', 'MAE COMUM %2', 'PAI INICIAL %2', 'F', 1, "
                                       "'RUA XV', '10', 'CENTRO', '80010000', 'CLIENTE', 'CLIENTE COMUM %2', 'RG', "
                                       "'%1%1%1', 'RUA XV', '10', 1, '80010000', 'T')")
                                    .arg(c)
                                    .arg(QChar(u'A' + c)));
  Exec(Conferencia(), QStringLiteral("ALTER SEQUENCE GK_CLIENTES_REGISTRO RESTART WITH 4"));
}

TEST(EstacoesServer, EstacoesAoMesmoTempoNaoPerdemNemTrocamNada) {
  ZQ_REQUIRE_TEST_SERVER();
  const auto servidor = TestServer();
  QTemporaryDir pasta(QDir(servidor->dir).filePath(QStringLiteral("estacoes-XXXXXX")));
  const QString alvo = ServerTemplateCopy(pasta);
  ASSERT_FALSE(alvo.isEmpty());
  QString erro;
  ASSERT_TRUE(OpenOnTestServer(alvo, kConferencia, &erro)) << erro.toStdString();
  Prepara();

  const int estacoes = Variavel("ZQ_ESTACOES", 8), operacoes = Variavel("ZQ_ESTACOES_OPERACOES", 40);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZQ_DB_USER"), QStringLiteral("SYSDBA"));
  env.insert(QStringLiteral("ZQ_DB_PASSWORD"), servidor->password);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QElapsedTimer relogio;
  relogio.start();
  std::vector<std::unique_ptr<QProcess>> processos;
  for (int i = 1; i <= estacoes; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(Programa(QStringLiteral("zq_estacao")),
             {QStringLiteral("--db"), alvo, QStringLiteral("--id"), QString::number(i), QStringLiteral("--ops"),
              QString::number(operacoes), QStringLiteral("--seed"), QString::number(1000 + i)});
    ASSERT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
    processos.push_back(std::move(p));
  }
  // A workstation still running long after its operations should have ended is stuck.
  const QDeadlineTimer prazo(60000 + 2000LL * operacoes);
  Relato relato;
  for (size_t i = 0; i < processos.size(); ++i) {
    QProcess& p = *processos[i];
    if (!p.waitForFinished(int(prazo.remainingTime()))) p.kill(), p.waitForFinished();
    relato.Le(int(i) + 1, QString::fromUtf8(p.readAllStandardOutput()));
    EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << "estação " << i + 1 << ": " << p.readAllStandardError().toStdString();
  }
  const qint64 duracao = relogio.elapsed();
  EXPECT_TRUE(relato.erros.isEmpty()) << relato.erros.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(relato.operacoes, estacoes * operacoes);

  // No lost row, no key clash: every client registered is there once, with its card.
  QSet<int> chavesDeClientes;
  for (const auto& [chave, matricula] : relato.clientes) {
    EXPECT_FALSE(chavesDeClientes.contains(chave)) << "client key " << chave << " reported twice";
    chavesDeClientes << chave;
    EXPECT_EQ(Scalar(Conferencia(), QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE REGISTRO = %1").arg(chave)).toInt(), 1)
        << chave;
    EXPECT_EQ(Scalar(Conferencia(), QStringLiteral("SELECT MATRICULA FROM INT_CONVENIOS_CLIENTE WHERE CD_CLIENTE = %1 "
                                                   "AND CD_CONVENIO = 2").arg(chave)).toString(), matricula)
        << chave;
  }
  EXPECT_EQ(Scalar(Conferencia(), QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE REGISTRO > 4")).toInt(),
            relato.clientes.size());
  EXPECT_EQ(QSet<int>(relato.chaves.begin(), relato.chaves.end()).size(), relato.chaves.size()) << "a key given twice";

  // No lost update. Each write is conditioned on the value its workstation read, so the
  // written edits of a client form one chain from the first value to the stored one: two
  // written edits from the same value, or one the chain never reaches, is an edit lost.
  for (int c = 1; c <= 4; ++c) {
    SCOPED_TRACE(c);
    QHash<QString, QString> seguinte;
    for (const Relato::Edicao& e : relato.editados.value(c)) {
      EXPECT_FALSE(seguinte.contains(e.antes)) << "two edits written over [" << e.antes.toStdString() << "]: ["
                                               << seguinte.value(e.antes).toStdString() << "] and ["
                                               << e.depois.toStdString() << "]";
      seguinte.insert(e.antes, e.depois);
    }
    QString valor = QStringLiteral("PAI INICIAL %1").arg(QChar(u'A' + c));
    qsizetype passos = 0;
    while (seguinte.contains(valor) && passos <= seguinte.size()) valor = seguinte.value(valor), ++passos;
    EXPECT_EQ(passos, relato.editados.value(c).size()) << "written edits left out of the chain";
    EXPECT_EQ(Scalar(Conferencia(), QStringLiteral("SELECT PAI FROM CLIENTES WHERE REGISTRO = %1").arg(c)).toString(), valor);
    for (const QString& recusado : relato.avisados.value(c))
      EXPECT_FALSE(seguinte.contains(recusado)) << "an edit told as refused was written: " << recusado.toStdString();
  }

  // Movements: the posted ones are there, the reversed ones gone.
  const QSet<int> estornados(relato.estornados.begin(), relato.estornados.end());
  int mantidos = 0;
  for (const int control : relato.lancados) {
    const bool estornado = estornados.contains(control);
    mantidos += !estornado;
    EXPECT_EQ(Scalar(Conferencia(), QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(control))
                  .toInt(),
              estornado ? 0 : 1)
        << control;
  }
  EXPECT_EQ(Scalar(Conferencia(), QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE")).toInt(), mantidos);

  // The balances the postings left are those a reprocess from scratch computes.
  const QStringList gravados = Saldos();
  const QDate hoje = QDate::currentDate();
  const SaidaDoPrograma r = RodaPrograma(Programa(QStringLiteral("zqestoque")),
                                         {QStringLiteral("reprocess"), QStringLiteral("--db"), alvo, QStringLiteral("--year"),
                                          QString::number(hoje.year()), QStringLiteral("--month"),
                                          QString::number(hoje.month())},
                                         env);
  ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  const QStringList reprocessados = Saldos();
  EXPECT_EQ(gravados.size(), reprocessados.size());
  for (qsizetype i = 0; i < std::min(gravados.size(), reprocessados.size()); ++i)
    if (gravados[i] != reprocessados[i]) {
      ADD_FAILURE() << "first difference:\n  posted:      " << gravados[i].toStdString()
                    << "\n  reprocessed: " << reprocessados[i].toStdString();
      break;
    }
  zq::CloseDatabase(kConferencia);

  qsizetype editados = 0;
  for (const auto& l : relato.editados) editados += l.size();
  std::printf("%d estações x %d operações em %lld ms: %lld clientes com cartão, %lld edições gravadas, %d conflitos "
              "avisados, %lld lançamentos (%lld estornados), %lld chaves, %d retentativas pela trava\n",
              estacoes, operacoes, static_cast<long long>(duracao), static_cast<long long>(relato.clientes.size()),
              static_cast<long long>(editados), relato.conflitos, static_cast<long long>(relato.lancados.size()),
              static_cast<long long>(estornados.size()), static_cast<long long>(relato.chaves.size()),
              relato.retentativas);
}

// A workstation waiting for a competence's lock gets it when its holder lets it go within the
// wait, rather than a refusal the moment the holder commits.
TEST(EstacoesServer, QuemEsperaATravaAObtemQuandoOutraEstacaoALibera) {
  ZQ_REQUIRE_TEST_SERVER();
  QTemporaryDir pasta(QDir(TestServer()->dir).filePath(QStringLiteral("trava-XXXXXX")));
  const QString alvo = ServerTemplateCopy(pasta);
  ASSERT_FALSE(alvo.isEmpty());
  const QString a = QStringLiteral("estacao_a"), b = QStringLiteral("estacao_b");
  QString erro;
  ASSERT_TRUE(OpenOnTestServer(alvo, a, &erro)) << erro.toStdString();
  ASSERT_TRUE(OpenOnTestServer(alvo, b, &erro)) << erro.toStdString();
  {
    TEstTravaCompetencia primeira(QSqlDatabase::database(a, false), 2025, 11, 1);
    ASSERT_TRUE(primeira.Obtida()) << primeira.Motivo().toStdString();
    std::thread libera([&primeira] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      primeira.Libera();
    });
    QElapsedTimer relogio;
    relogio.start();
    TEstTravaCompetencia segunda(QSqlDatabase::database(b, false), 2025, 11, 5);
    const qint64 ms = relogio.elapsed();
    libera.join();
    EXPECT_TRUE(segunda.Obtida()) << segunda.Motivo().toStdString() << " after " << ms << " ms";
    EXPECT_GE(ms, 800);
  }
  zq::CloseDatabase(a);
  zq::CloseDatabase(b);
}

}  // namespace
