// Backup of a movement before an edit and its restore when the edit is abandoned.

#include "EstoqueTeste.h"

#include "data/ZQSql.h"
#include "inventory/EstCopiaMovimento.h"
#include "support/ZQFalhasNoMeio.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace zq;
using namespace zq::test;

namespace {

const QStringList kTabelas{QStringLiteral("ESTENTRADANF"), QStringLiteral("ESTMOVIMENTOS"),
                           QStringLiteral("ESTMOVIQUANTIDADE")};

class CopiaMovimento : public EstoqueTeste {
 protected:
  void SetUp() override {
    EstoqueTeste::SetUp();
    if (HasFatalFailure()) return;
    control = est().EstGetNovoMovimentoByOperacao(opENF);
    // An invoice with no supplier, series or dates; a quote in its number.
    Exec(db(), QStringLiteral("INSERT INTO ESTENTRADANF (CODIGO, CODIGONF, FORNECEDOR, COD_CFOP, VALOR_TOTAL, "
                              "DESCONTONF, DATAENTRADA, CONTROL, ENTRADA_DEVOLUCAO_SAIDA, FEITO_DEVOLUCAO, STATUS) "
                              "VALUES (70, 'NF ''7''', NULL, 1102, 1234.5678, NULL, '05.11.2025', %1, 'E', 'F', NULL)")
                   .arg(control));
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVIMENTOS (CODIGO, DATA_MOVIMENTO, SETOR, CLIENTE, HISTORICO, CONTROL, "
                              "CODCONVENIO) VALUES (71, '05.11.2025', NULL, 12, 'troca de ''curativo''', %1, NULL)")
                   .arg(control));
    // One item with every kind of value, one with NULLs where NULL is allowed, one plain.
    cheio = Item(QStringLiteral("1, NULL, 1, 10, 1.2345, 3.25, 'ST1', 7.5, '31.03.2026', 'L''01 \"A\"', 4.1"));
    vazio = Item(QStringLiteral("2, NULL, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
    terceiro = Item(QStringLiteral("3, NULL, 1, 1, NULL, NULL, NULL, NULL, NULL, 'L3', 1"));
  }

  // PRODUTO, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, QUANTIDADE, DESCONTO, ESTOQUE_ANTES, ST,
  // PRECO_DE_VENDA, VALIDADE, LOTE, CUSTO_NF of an item of the movement; its CODIGO.
  int Item(const QString& valores) {
    return Scalar(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, CONTROL, TIPO_OPERACAO, DATA_MOVIMENTO, "
                                       "PRODUTO, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, QUANTIDADE, DESCONTO, "
                                       "ESTOQUE_ANTES, ST, PRECO_DE_VENDA, VALIDADE, LOTE, CUSTO_NF) VALUES "
                                       "(GEN_ID(GEN_ESTMOVIQUANTIDADE_ID, 1), %1, 'ENF', '05.11.2025', %2) "
                                       "RETURNING CODIGO")
                                    .arg(control)
                                    .arg(valores))
        .toInt();
  }

  // A deleted-item log entry of a movement.
  void Log(int ctrl, int produto, const char* reprocessado) {
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE_EXCLUSAO (SEQ, CONTROL, CD_PRODUTO, CD_SUBESTOQUE, "
                              "DT_REPROCESSAR, FL_REPROCESSADO) VALUES (GEN_ID(GEN_ESTMOVIQUANTIDADE_EXCLUSAO, 1), "
                              "%1, %2, 1, '05.11.2025', '%3')")
                   .arg(ctrl)
                   .arg(produto)
                   .arg(QLatin1String(reprocessado)));
  }

  // The movement's rows of a table, every column as text (NULL marked), in CODIGO order.
  QStringList Linhas(const QString& tabela) {
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 WHERE CONTROL = %2 ORDER BY CODIGO").arg(tabela).arg(control)))
        << tabela.toStdString();
    QStringList linhas;
    while (q.next()) {
      QStringList campos;
      for (int i = 0; i < q.record().count(); ++i)
        campos << q.record().fieldName(i) + QLatin1Char('=') +
                      (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
      linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
  }
  QStringList Vivas() { return Linhas(kTabelas[0]) + Linhas(kTabelas[1]) + Linhas(kTabelas[2]); }
  QStringList Copias() {
    return Linhas(kTabelas[0] + QStringLiteral("_TEMP")) + Linhas(kTabelas[1] + QStringLiteral("_TEMP")) +
           Linhas(kTabelas[2] + QStringLiteral("_TEMP"));
  }

  bool CopiaTudo() {
    return copia().CopiaESTENTRADANF(control) && copia().CopiaESTMOVIMENTOS(control) &&
           copia().CopiaESTMOVIQUANTIDADE(control);
  }
  bool VoltaTudo() {
    return copia().VoltaESTENTRADANF(control) && copia().VoltaESTMOVIMENTOS(control) &&
           copia().VoltaESTMOVIQUANTIDADE(control);
  }
  // What a user does in an abandoned edit: changes the invoice and the context, clears the lot
  // and expiry of one item, removes another (logging it) and adds one.
  void Edita() {
    Exec(db(), QStringLiteral("UPDATE ESTENTRADANF SET CODIGONF = 'OUTRA', FORNECEDOR = 3, VALOR_TOTAL = 1 "
                              "WHERE CONTROL = %1").arg(control));
    Exec(db(), QStringLiteral("UPDATE ESTMOVIMENTOS SET HISTORICO = NULL, SETOR = 2 WHERE CONTROL = %1").arg(control));
    Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET LOTE = NULL, VALIDADE = NULL, QUANTIDADE = 99, "
                              "DESCONTO = 0 WHERE CODIGO = %1").arg(cheio));
    Log(control, 2, "F");
    Exec(db(), QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(vazio));
    Item(QStringLiteral("3, NULL, 1, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
  }

  TEstCopiaMovimento& copia() { return est().CopiaMovimento(); }

  int control = 0;
  int cheio = 0, vazio = 0, terceiro = 0;
};

TEST_F(CopiaMovimento, EveryLiveColumnHasATwinOfTheSameType) {
  for (const QString& tabela : kTabelas) {
    SCOPED_TRACE(tabela.toStdString());
    const QList<sql::Coluna> vivas = sql::ColunasDaTabela(db(), tabela);
    const QList<sql::Coluna> twin = sql::ColunasDaTabela(db(), tabela + QStringLiteral("_TEMP"));
    ASSERT_FALSE(vivas.isEmpty());
    for (const sql::Coluna& c : vivas) {
      auto t = std::find_if(twin.begin(), twin.end(), [&c](const sql::Coluna& d) { return d.nome == c.nome; });
      ASSERT_NE(t, twin.end()) << c.nome.toStdString();
      EXPECT_EQ(t->tipo, c.tipo) << c.nome.toStdString();
      EXPECT_EQ(t->scale, c.scale) << c.nome.toStdString();
      EXPECT_EQ(t->tamanho, c.tamanho) << c.nome.toStdString();
    }
  }
}

TEST_F(CopiaMovimento, AnAbandonedEditComesBackExactlyWithItsNulls) {
  const QStringList antes = Vivas();
  ASSERT_EQ(antes.size(), 5);
  ASSERT_TRUE(CopiaTudo()) << copia().LastError().toStdString();
  // The twins hold the rows as they are, NULL dates, lots and decimals included.
  QStringList copias = Copias();
  EXPECT_EQ(copias, antes);

  Edita();
  ASSERT_NE(Vivas(), antes);
  ASSERT_TRUE(VoltaTudo()) << copia().LastError().toStdString();
  EXPECT_EQ(Vivas(), antes);
  EXPECT_TRUE(Copias().isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(control)),
            0);
}

TEST_F(CopiaMovimento, ReferencesSavedAsZeroComeBackAsNull) {
  Exec(db(), QStringLiteral("UPDATE ESTENTRADANF SET FORNECEDOR = 0, COD_CFOP = 0, CONTROL_DEVOLUCAO = 0 "
                            "WHERE CONTROL = %1").arg(control));
  Exec(db(), QStringLiteral("UPDATE ESTMOVIMENTOS SET SETOR = 0, CLIENTE = 0, CODCONVENIO = 0 WHERE CONTROL = %1")
                 .arg(control));
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET SUB_ESTOQUE_ORIGEN = 0, CD_BARCODE = -1 WHERE CODIGO = %1")
                 .arg(cheio));
  ASSERT_TRUE(CopiaTudo());
  // The copy keeps them as they are.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIMENTOS_TEMP WHERE SETOR = 0 AND CLIENTE = 0")), 1);
  ASSERT_TRUE(VoltaTudo()) << copia().LastError().toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTENTRADANF WHERE CONTROL = %1 AND FORNECEDOR IS NULL AND "
                                 "COD_CFOP IS NULL AND CONTROL_DEVOLUCAO IS NULL").arg(control)), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIMENTOS WHERE CONTROL = %1 AND SETOR IS NULL AND "
                                 "CLIENTE IS NULL AND CODCONVENIO IS NULL").arg(control)), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1 AND SUB_ESTOQUE_ORIGEN IS "
                                 "NULL AND CD_BARCODE IS NULL AND SUB_ESTOQUE_DESTINO = 1").arg(cheio)), 1);
}

TEST_F(CopiaMovimento, RestoringTheItemsKeepsTheirReturns) {
  Exec(db(), QStringLiteral("INSERT INTO EST_DEVOLUCOES_MOVIMENTOS (ID, CD_ITEM, DT_DEVOLUCAO, QT_DEVOLVIDA, "
                            "REG_CONFIRMADO) VALUES (1, %1, '06.11.2025', 2, 'T')").arg(cheio));
  ASSERT_TRUE(copia().CopiaESTMOVIQUANTIDADE(control));
  Edita();
  ASSERT_TRUE(copia().VoltaESTMOVIQUANTIDADE(control)) << copia().LastError().toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EST_DEVOLUCOES_MOVIMENTOS WHERE CD_ITEM = %1").arg(cheio)), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT QUANTIDADE FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(cheio)), 10);
}

TEST_F(CopiaMovimento, ARestoreWithoutABackupChangesNothing) {
  Log(control, 2, "F");
  const std::pair<const char*, std::function<bool()>> voltas[] = {
      {"VoltaESTENTRADANF", [this] { return copia().VoltaESTENTRADANF(control); }},
      {"VoltaESTMOVIMENTOS", [this] { return copia().VoltaESTMOVIMENTOS(control); }},
      {"VoltaESTMOVIQUANTIDADE", [this] { return copia().VoltaESTMOVIQUANTIDADE(control); }},
  };
  // Only the items of another movement have a backup.
  const int outro = est().EstGetNovoMovimentoByOperacao(opENF);
  ASSERT_TRUE(copia().CopiaESTMOVIQUANTIDADE(outro));
  const QStringList antes = DespejoDasTabelas(db());
  for (const auto& [nome, volta] : voltas) {
    SCOPED_TRACE(nome);
    EXPECT_FALSE(volta());
    EXPECT_TRUE(copia().LastError().contains(QStringLiteral("não há cópia de segurança")))
        << copia().LastError().toStdString();
    EXPECT_EQ(DespejoDasTabelas(db()), antes);
  }
}

TEST_F(CopiaMovimento, AnInsertFailingHalfwayLeavesLiveRowsAndBackupAsTheyWere) {
  ASSERT_TRUE(copia().CopiaESTMOVIQUANTIDADE(control));
  // During the edit the last item is removed and its product deleted: putting it back breaks
  // the product's reference after the first items were written.
  Log(control, 3, "F");
  Exec(db(), QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(terceiro));
  Exec(db(), QStringLiteral("DELETE FROM PRODUTOS WHERE CODIGO = 3"));
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE = 99 WHERE CODIGO = %1").arg(cheio));
  const QStringList antes = DespejoDasTabelas(db());
  EXPECT_FALSE(copia().VoltaESTMOVIQUANTIDADE(control));
  EXPECT_TRUE(copia().LastError().startsWith(QStringLiteral("Não foi possível restaurar ESTMOVIQUANTIDADE")))
      << copia().LastError().toStdString();
  EXPECT_EQ(DespejoDasTabelas(db()), antes);
  EXPECT_EQ(Linhas(QStringLiteral("ESTMOVIQUANTIDADE_TEMP")).size(), 3);
}

TEST_F(CopiaMovimento, OnlyTheRestoreDropsThePendingLogOfTheItems) {
  Log(control, 1, "F");
  Log(control, 2, "T");
  const int outro = est().EstGetNovoMovimentoByOperacao(opENF);
  Log(outro, 1, "F");
  const auto pendentes = [this](int ctrl) {
    return Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1 AND "
                                "FL_REPROCESSADO = 'F'").arg(ctrl));
  };
  // Taking the backup twice replaces it; neither that nor discarding it touches the log.
  ASSERT_TRUE(copia().CopiaESTMOVIQUANTIDADE(control));
  ASSERT_TRUE(copia().CopiaESTMOVIQUANTIDADE(control));
  EXPECT_EQ(Linhas(QStringLiteral("ESTMOVIQUANTIDADE_TEMP")), Linhas(QStringLiteral("ESTMOVIQUANTIDADE")));
  ASSERT_TRUE(copia().DeletaESTMOVIQUANTIDADE_TEMP(control));
  EXPECT_TRUE(Linhas(QStringLiteral("ESTMOVIQUANTIDADE_TEMP")).isEmpty());
  EXPECT_EQ(pendentes(control), 1);

  ASSERT_TRUE(copia().CopiaESTMOVIQUANTIDADE(control));
  ASSERT_TRUE(copia().VoltaESTMOVIQUANTIDADE(control));
  EXPECT_EQ(pendentes(control), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(control)),
            1);
  EXPECT_EQ(pendentes(outro), 1);
}

TEST_F(CopiaMovimento, AMovementWithoutAnInvoiceHasNoInvoiceBackup) {
  const int saida = est().EstGetNovoMovimentoByOperacao(opSPA);
  EXPECT_TRUE(copia().CopiaESTENTRADANF(saida));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTENTRADANF_TEMP")), 0);
  EXPECT_FALSE(copia().VoltaESTENTRADANF(saida));
}

// Each statement of a copy and of a restore failing in turn: the operation fails, the
// database stays as it was and the reason is left for the screen.
TEST_F(CopiaMovimento, AFaultAnywhereInACopyOrRestoreChangesNothing) {
  const TFalhasNoMeio f{dbPath, [this] { return mensagens; }, [this] { mensagens.clear(); },
                        [this] { return copia().LastError(); }, {}};
  ASSERT_TRUE(CopiaTudo());
  Edita();
  // Reading the backup, deleting the added item, three writes, dropping the backup and the log.
  EXPECT_EQ(FalhaCadaPonto(f, "volta dos itens", [this] { return copia().VoltaESTMOVIQUANTIDADE(control); }), 7);
  EXPECT_EQ(FalhaCadaPonto(f, "volta da nota", [this] { return copia().VoltaESTENTRADANF(control); }), 4);
  // A new backup of the three items: the delete of the old one, the read, three inserts.
  EXPECT_EQ(FalhaCadaPonto(f, "copia dos itens", [this] { return copia().CopiaESTMOVIQUANTIDADE(control); }), 5);
  sql::RemoverFalha();
}

}  // namespace
