// Operation catalogue, classification of codes and movement headers.

#include "EstoqueTeste.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace zq::test;

namespace {

// Runs a table of operation codes through the lookups and class predicates of the engine, then
// creates movement headers and reads them back from ESTMOVICONTROL. Each table row pairs a code
// with its expected TOperacao ordinal and four flags, and the first test walks those rows. The
// other tests start from EstGetNovoMovimentoByOperacao, whose returned number ties items and later
// lookups to the header, so a header has to exist before items are added to it.
struct Classe {
  const char* codigo;
  int ordinal;
  bool entrada, saida, transferencia, requisicao;
};

// Ordinals run from 0 to 25 without a gap and must match the enum values, so an operation inserted
// in the middle shifts the rows after it. A known code may belong to no class: FTI, FTE and PDI
// have four false flags.
const Classe kClasses[] = {
    {"SPA", 0, false, true, false, false},  {"SPP", 1, false, true, false, false},
    {"SCO", 2, false, true, false, false},  {"STR", 3, false, true, false, false},
    {"SAC", 4, false, true, false, false},  {"PDV", 5, false, true, false, false},
    {"SPV", 6, false, true, false, false},  {"SDE", 7, false, true, false, false},
    {"SPE", 8, false, true, false, false},  {"SPD", 9, false, true, false, false},
    {"SAD", 10, false, true, false, false}, {"ETR", 11, true, false, false, false},
    {"END", 12, true, false, false, false}, {"EDE", 13, true, false, false, false},
    {"EAC", 14, true, false, false, false}, {"ENF", 15, true, false, false, false},
    {"EEI", 16, true, false, false, false}, {"EPD", 17, true, false, false, false},
    {"EMP", 18, true, false, false, false}, {"TRF", 19, false, false, true, false},
    {"FTI", 20, false, false, false, false}, {"FTE", 21, false, false, false, false},
    {"RPA", 22, false, false, false, true}, {"RSE", 23, false, false, false, true},
    {"RCO", 24, false, false, false, true}, {"PDI", 25, false, false, false, false},
};

}  // namespace

TEST_F(EstoqueTeste, CatalogoClassificaCadaCodigo) {
  for (const Classe& c : kClasses) {
    // EXPECT failures do not stop the loop, so the trace is what tells which code a failure
    // belongs to.
    SCOPED_TRACE(c.codigo);
    const QString codigo = QString::fromLatin1(c.codigo);
    const TOperacao op = est().GetTPOperacao(codigo);
    EXPECT_EQ(static_cast<int>(op), c.ordinal);
    // The overload taking the enum returns the record, so code to enum to record must end at the
    // same code.
    EXPECT_EQ(est().GetTPOperacao(op).Codigo, codigo);
    EXPECT_EQ(est().IsEntrada(op), c.entrada);
    EXPECT_EQ(est().IsSaida(op), c.saida);
    EXPECT_EQ(est().IsTransferenciaInterna(op), c.transferencia);
    // The text forms upper-case and trim first.
    const QString escrito = QStringLiteral("  ") + codigo.toLower() + QStringLiteral(" ");
    EXPECT_EQ(est().IsEntrada(escrito), c.entrada);
    EXPECT_EQ(est().IsSaida(escrito), c.saida);
    EXPECT_EQ(est().IsTransferenciaInterna(escrito), c.transferencia);
    EXPECT_EQ(est().IsRequisicao(escrito), c.requisicao);
  }
  EXPECT_EQ(est().GetTPOperacao(opPDV).Descricao, QStringLiteral("SAIDA POR VENDA"));
  EXPECT_EQ(est().GetTPOperacao(opEEI).Descricao, QStringLiteral("ENTRADA POR ESTOQUE INICIAL"));
}

TEST_F(EstoqueTeste, CodigoDesconhecidoNaoTemClasseNemDescricao) {
  const TOperacao op = est().GetTPOperacao(QStringLiteral("XYZ"));
  EXPECT_EQ(op, opDesconhecida);
  EXPECT_FALSE(est().IsEntrada(op) || est().IsSaida(op) || est().IsTransferenciaInterna(op));
  // The conversion takes the code as given: lower case is not a code.
  EXPECT_EQ(est().GetTPOperacao(QStringLiteral("spa")), opDesconhecida);
  // An ordinal outside the catalogue leaves the record as it was.
  const TStrOperacao antes{QStringLiteral("X"), QStringLiteral("Y")};
  // 26 is the first ordinal past PDI (25). A new operation at the end of the enum would make it
  // valid, and this value would have to move.
  const TStrOperacao depois = est().GetTPOperacao(static_cast<TOperacao>(26), antes);
  EXPECT_EQ(depois.Descricao, antes.Descricao);
  EXPECT_EQ(depois.Codigo, antes.Codigo);
  // A result of 0 means no movement was created, and the count proves that no header row was left
  // behind.
  EXPECT_EQ(est().EstGetNovoMovimentoByOperacao(opDesconhecida), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL")), 0);
}

TEST_F(EstoqueTeste, NovoMovimentoGravaCabecalhoNaoConfirmado) {
  // One second of slack on each side of the range, so a stored time cut to whole seconds still
  // falls inside it.
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
  const int a = est().EstGetNovoMovimentoByOperacao(opENF);
  const int b = est().EstGetNovoMovimentoByOperacao(opSAD);
  ASSERT_GT(a, 0);
  EXPECT_EQ(b, a + 1);
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT DESCRICAO, DATAOPERACAO, TIPO_OPERACAO, USUARIO, REG_CONFIRMADO "
                                    "FROM ESTMOVICONTROL WHERE NUMERO = %1")
                         .arg(a)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("ENTRADA POR NOTA FISCAL"));
  // Written as month/day/year text: read back, it is the creation time.
  const QDateTime quando = q.value(1).toDateTime();
  EXPECT_GE(quando, antes);
  EXPECT_LE(quando, QDateTime::currentDateTime().addSecs(1));
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("ENF"));
  EXPECT_EQ(q.value(3).toInt(), 1);
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("F"));
  EXPECT_EQ(est().GetOperacaoDoControl(b), opSAD);
  EXPECT_EQ(est().GetUsuarioDoControl(b), 1);
  // A number without a header gives the unknown operation, not an error.
  EXPECT_EQ(est().GetOperacaoDoControl(999), opDesconhecida);
}

TEST_F(EstoqueTeste, AcertoDeEstoqueDevolveMovimentoEItens) {
  const int acerto = est().EstGetNovoMovimentoByOperacao(opEAC);
  const int nota = est().EstGetNovoMovimentoByOperacao(opENF);
  Item i;
  i.destino = 1;
  i.quantidade = 2;
  i.data = QDate(2025, 11, 3);
  const int a = AddItem(acerto, QStringLiteral("EAC"), i);
  // The same Item is reused with only the product changed, so the two items can be told apart by
  // product alone.
  i.produto = 2;
  const int b = AddItem(acerto, QStringLiteral("EAC"), i);
  // The movement number comes back only when the movement is an EAC and the mode is toAlteracao;
  // the invoice and the toNovo mode both give 0.
  EXPECT_EQ(est().getAcertoEstoque(acerto, toAlteracao), acerto);
  EXPECT_EQ(est().getAcertoEstoque(nota, toAlteracao), 0);
  EXPECT_EQ(est().getAcertoEstoque(acerto, toNovo), 0);
  EXPECT_EQ(est().getAcertoEstoqueItens(acerto, 2), b);
  EXPECT_EQ(est().getAcertoEstoqueItens(acerto, 3), 0);
  // The list is compared in order, so the items must come back as they were added.
  EXPECT_EQ(est().getAcertoEstoqueItensList(acerto), (QList<int>{a, b}));
}
