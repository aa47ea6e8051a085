// One workstation of the many-workstations test: opens the database given on its command
// line (credentials from ZQ_DB_USER / ZQ_DB_PASSWORD), logs in as the administrator and runs
// a mix of operations chosen by its seed through the real screens and engine:
//   - registers a client with a health-plan card in the client form;
//   - edits the father's name of the shared clients, in the client form or through a dataset;
//   - posts entries and exits of the shared products and reverses some of them;
//   - takes keys with GeraProximoRegistro.
// It prints what it did, one fact a line, for the test to check against the database:
//   cliente KEY MATRICULA            a client registered with its card
//   editado CLIENT BEFORE AFTER      an edit written, from the value it read
//   avisado CLIENT AFTER             an edit refused as a conflict, told to its user
//   lancado CONTROL / estornado CONTROL
//   chave KEY
//   erro TEXT                        anything else the user was told, or a failure
//   contagem operacoes=N conflitos=N retentativas=N erros=N

#include "clients/uCadClientes.h"
#include "data/ZQBaseServices.h"
#include "data/ZQConnection.h"
#include "data/ZQDataSet.h"
#include "data/ZQHost.h"
#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"
#include "inventory/EstMotor.h"
#include "support/ZQScreenTest.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <cstdio>

namespace {

// What the workstation's user was told: conflict questions are answered "No" (keep the
// typing) and counted; any other message is kept for the report.
class Usuario : public zq::Dialogs {
 public:
  zq::DlgButton Show(QWidget*, const zq::DlgMessage& m) override {
    mensagens << m.text;
    return m.buttons.contains(zq::DlgButton::No) ? zq::DlgButton::No : m.buttons.value(0, zq::DlgButton::Ok);
  }
  QStringList mensagens;
};

// The screen harness's typing helpers.
struct Mao : zq::test::ScreenTest {
  using ScreenTest::Click;
  using ScreenTest::Focus;
  using ScreenTest::Leave;
  using ScreenTest::PressEnter;
  using ScreenTest::Settle;
  using ScreenTest::Type;
  void TestBody() override {}
};

const QString kTravada = QStringLiteral("está sendo reprocessada ou lançada em outra estação");
constexpr int kTentativas = 8;
constexpr int kClientesComuns = 4;  // the shared clients are 1..4
constexpr int kProdutos = 3, kSubEstoques = 2;

// Names take letters only: a number spelled with A..J.
QString Letras(int n) {
  QString s;
  do {
    s.prepend(QChar(u'A' + n % 10));
    n /= 10;
  } while (n > 0);
  return s;
}

class Estacao {
 public:
  Estacao(int id, quint64 semente, Usuario& usuario, QTextStream& out)
      : FId(id), FRng(semente), FUsuario(usuario), FOut(out) {
    FMotor.SetEsperaTrava(3);
    FMotor.SetMensagens([this](const QString& t) { FAvisosDoMotor << t; });
  }

  void Roda(int operacoes) {
    for (int i = 0; i < operacoes; ++i) {
      FSeq = i;
      const int r = FRng.bounded(100);
      if (r < 15) RegistraCliente();
      else if (r < 30) EditaNoFormulario();
      else if (r < 55) EditaNoDataSet();
      else if (r < 75) Lanca(true);
      else if (r < 85) Lanca(false);
      else if (r < 93) Estorna();
      else GeraChave();
      ++FOperacoes;
    }
    FOut << "contagem operacoes=" << FOperacoes << " conflitos=" << FConflitos << " retentativas=" << FRetentativas
         << " erros=" << FErros << "\n";
  }
  int Erros() const { return FErros; }

 private:
  void Erro(const QString& texto) {
    ++FErros;
    FOut << "erro " << QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))
         << "\n";
  }
  QString Unico(const char* prefixo) const {
    return QString::fromLatin1(prefixo) + QLatin1Char(' ') + Letras(FId) + QLatin1Char(' ') + Letras(FSeq);
  }

  std::unique_ptr<TfrmCadClientes> NovaTela() {
    auto f = std::make_unique<TfrmCadClientes>();
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowExposed(f.get())) Erro(QStringLiteral("a janela do cadastro não apareceu"));
    Mao::Settle();
    return f;
  }

  // A new client, as the front desk types it, with a card of plan 2.
  void RegistraCliente() {
    auto f = NovaTela();
    FUsuario.mensagens.clear();
    Mao::PressEnter(f->ZQDBEdtBtn1);
    const int key = f->ZQDBEdtBtn1->text().toInt();
    Mao::Type(f->ZQDBEdit1, Unico("PACIENTE"));
    Mao::Focus(f->cbxTipoDoc);
    f->cbxTipoDoc->setCurrentText(QStringLiteral("RG"));
    Mao::Type(f->edtDocumento, QString::number(9000000 + FId * 1000 + FSeq));
    Mao::Type(f->edtNascimento, QStringLiteral("15031985"));
    Mao::Type(f->edtMae, Unico("MAE"));
    Mao::Focus(f->cbxSexo);
    f->cbxSexo->setCurrentText(QStringLiteral("FEMININO"));
    f->pgcCliente->setCurrentWidget(f->tabEndereco);
    Mao::Type(f->edtEndereco, QStringLiteral("RUA DAS FLORES"));
    Mao::Type(f->edtNumero, QString::number(FSeq + 1));
    Mao::Type(f->edtBairro, QStringLiteral("BATEL"));
    Mao::Type(f->edtCEP, QStringLiteral("80420090"));
    const QString matricula = QStringLiteral("E%1-%2").arg(FId).arg(FSeq);
    f->pgcCliente->setCurrentWidget(f->tabConvenios);
    Mao::Type(f->lkpConvenio, QStringLiteral("2"));
    Mao::Leave(f->lkpConvenio);
    Mao::Type(f->edtMatricula, matricula);
    Mao::Click(f->btnAdicionaConvenio);
    Mao::Focus(f->ZQDBEdit1);
    f->BitBtn1->click();
    Mao::Settle();
    if (key <= 0 || !FUsuario.mensagens.isEmpty())
      return Erro(QStringLiteral("cadastro %1: %2").arg(key).arg(FUsuario.mensagens.join(QLatin1Char('|'))));
    FOut << "cliente " << key << ' ' << matricula << "\n";
  }

  // The father's name of a shared client, typed in the client form. A conflict asks whether
  // to reload; the answer "No" keeps the typing, unsaved.
  void EditaNoFormulario() {
    auto f = NovaTela();
    const int cliente = 1 + FRng.bounded(kClientesComuns);
    Mao::Type(f->ZQDBEdtBtn1, QString::number(cliente));
    Mao::Leave(f->ZQDBEdtBtn1);
    const QString antes = f->edtPai->text();
    const QString depois = Unico("PAI FORMULARIO");
    FUsuario.mensagens.clear();
    Mao::Type(f->edtPai, depois);
    QThread::msleep(FRng.bounded(30));
    f->BitBtn1->click();
    Mao::Settle();
    Resultado(cliente, antes, depois, FUsuario.mensagens.isEmpty(),
              FUsuario.mensagens.size() == 1 && FUsuario.mensagens[0].contains(QStringLiteral("recarregar o registro")),
              FUsuario.mensagens.join(QLatin1Char('|')));
  }

  // The same field through a dataset, as a service writes it.
  void EditaNoDataSet() {
    const int cliente = 1 + FRng.bounded(kClientesComuns);
    TZQDataSet ds;
    ds.SetConnection(QSqlDatabase::database(zq::test::kConn, false));
    ds.SetCommandText(QStringLiteral("SELECT * FROM CLIENTES WHERE REGISTRO = :REGISTRO"));
    ds.ParamByName(QStringLiteral("REGISTRO"))->SetValue(cliente);
    QString erro;
    if (!ds.Open(&erro)) return Erro(erro);
    const QString antes = ds.FieldByName(QStringLiteral("PAI"))->AsString();
    const QString depois = Unico("PAI DATASET");
    ds.Edit();
    ds.FieldByName(QStringLiteral("PAI"))->SetValue(depois);
    QThread::msleep(FRng.bounded(30));
    const bool gravou = ds.Post(&erro);
    Resultado(cliente, antes, depois, gravou, !gravou && ds.Conflito(), erro);
  }

  void Resultado(int cliente, const QString& antes, const QString& depois, bool gravou, bool conflito,
                 const QString& mensagem) {
    if (gravou) {
      FOut << "editado " << cliente << " [" << antes << "] [" << depois << "]\n";
    } else if (conflito) {
      ++FConflitos;
      FOut << "avisado " << cliente << " [" << depois << "]\n";
    } else {
      Erro(QStringLiteral("edição do cliente %1: %2").arg(cliente).arg(mensagem));
    }
  }

  // Repeats an engine operation refused by the competence's lock, up to kTentativas times.
  bool ComRetentativa(const std::function<bool()>& operacao, const QString& oque) {
    for (int tentativa = 0;; ++tentativa) {
      FAvisosDoMotor.clear();
      if (operacao()) return true;
      const bool travada = FAvisosDoMotor.size() == 1 && FAvisosDoMotor[0].contains(kTravada);
      if (!travada || tentativa + 1 >= kTentativas) {
        Erro(oque + QStringLiteral(": ") + FAvisosDoMotor.join(QLatin1Char('|')) + QLatin1Char(' ') + FMotor.LastError());
        return false;
      }
      ++FRetentativas;
      QThread::msleep(20 + FRng.bounded(80));
    }
  }

  // One item of a shared product into (entry) or out of (exit) a shared sub-stock, posted.
  void Lanca(bool entrada) {
    const TOperacao op = entrada ? opEAC : opSAC;
    const int control = FMotor.EstGetNovoMovimentoByOperacao(op);
    const int produto = 1 + FRng.bounded(kProdutos), sub = 1 + FRng.bounded(kSubEstoques);
    const double quantidade = 1 + FRng.bounded(entrada ? 20 : 5);
    const double custo = entrada ? 1 + FRng.bounded(1000) / 100.0 : 0;
    QSqlQuery q(QSqlDatabase::database(zq::test::kConn, false));
    q.prepare(QStringLiteral(
        "INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
        "QUANTIDADE_DEVOLVIDA, CUSTO_NF, VALOR_TOTAL, DATA_MOVIMENTO, TIPO_OPERACAO, COMPETENCIA_ANO, COMPETENCIA_MES) "
        "VALUES (GEN_ID(GEN_ESTMOVIQUANTIDADE_ID, 1), ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0, 0)"));
    q.addBindValue(produto);
    q.addBindValue(control);
    q.addBindValue(entrada ? QVariant() : QVariant(sub));
    q.addBindValue(entrada ? QVariant(sub) : QVariant());
    q.addBindValue(quantidade);
    q.addBindValue(custo);
    q.addBindValue(custo * quantidade);
    q.addBindValue(QDate::currentDate());
    q.addBindValue(FMotor.GetTPOperacao(op).Codigo);
    if (control <= 0 || !q.exec()) return Erro(QStringLiteral("item do movimento %1: %2").arg(control).arg(q.lastError().text()));
    if (ComRetentativa([&] { return FMotor.GravaNoEstoque(control); }, QStringLiteral("lançamento %1").arg(control))) {
      FOut << "lancado " << control << "\n";
      FLancados << control;
    } else if (ComRetentativa([&] { return FMotor.ExcluiDoEstoque(control); },
                              QStringLiteral("estorno do lançamento recusado %1").arg(control))) {
      FOut << "estornado " << control << "\n";
    }
  }

  void Estorna() {
    if (FLancados.isEmpty()) return Lanca(true);
    const int control = FLancados.takeAt(FRng.bounded(FLancados.size()));
    if (ComRetentativa([&] { return FMotor.ExcluiDoEstoque(control); }, QStringLiteral("estorno %1").arg(control)))
      FOut << "estornado " << control << "\n";
    else
      FLancados << control;
  }

  void GeraChave() {
    const int key = FServicos.GeraProximoRegistro(QStringLiteral("GLO_FERIADO"), QStringLiteral("CD_FERIADO"));
    if (key <= 0) return Erro(QStringLiteral("chave: ") + FServicos.LastError());
    FOut << "chave " << key << "\n";
  }

  const int FId;
  QRandomGenerator FRng;
  Usuario& FUsuario;
  QTextStream& FOut;
  TEstMotor FMotor;
  QStringList FAvisosDoMotor;
  TZQBaseServices FServicos;
  QList<int> FLancados;
  int FSeq = 0, FOperacoes = 0, FConflitos = 0, FRetentativas = 0, FErros = 0;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCommandLineParser p;
  p.addOption({QStringLiteral("db"), QStringLiteral("O banco (host/porta:caminho)."), QStringLiteral("alvo")});
  p.addOption({QStringLiteral("id"), QStringLiteral("O número da estação."), QStringLiteral("n")});
  p.addOption({QStringLiteral("ops"), QStringLiteral("Quantas operações."), QStringLiteral("n")});
  p.addOption({QStringLiteral("seed"), QStringLiteral("A semente do sorteio."), QStringLiteral("n")});
  p.process(app);
  QTextStream out(stdout);
  QString erro;
  const auto alvo = zq::ConnectionTarget::parse(p.value(QStringLiteral("db")), &erro);
  if (!alvo || !zq::OpenDatabase(*alvo, zq::DbCredentials::fromEnvironment(), zq::test::kConn, &erro)) {
    out << "erro " << erro << "\n";
    return 2;
  }
  int codigo = 0;
  {
    TZQConexaoPadrao host(zq::test::kConn);
    if (!host.IniciarSessao(1, 1, &erro)) {
      out << "erro " << erro << "\n";
      return 2;
    }
    zq::SetHost(&host);
    Usuario usuario;
    zq::SetDialogs(&usuario);
    Estacao estacao(p.value(QStringLiteral("id")).toInt(), p.value(QStringLiteral("seed")).toULongLong(), usuario, out);
    estacao.Roda(p.value(QStringLiteral("ops")).toInt());
    codigo = estacao.Erros() == 0 ? 0 : 1;
    zq::SetDialogs(nullptr);
    zq::SetHost(nullptr);
  }
  zq::CloseDatabase(zq::test::kConn);
  return codigo;
}
