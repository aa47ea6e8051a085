// Hospital reference products: propagation to their products in the save's transaction, the
// controlled-use (ICE) data, the traceability date, and deletion through the replacement form.
#include "ProdutosTeste.h"
#include "data/ZQSql.h"
#include "products/uCadMatMedHospital.h"
#include "products/uSubstituiProdutoReferencia.h"

using namespace zq;
using namespace zq::test;

namespace {

// The tests save and delete hospital references and check what happens to the products linked to
// them. Reference 1 has three products, 10 to 12, and one requisition item; reference 3 is an
// active material without uses, and 4 is inactive. A save copies the shared data to the linked
// products, and a deletion first moves the uses to a replacement chosen in a second, modal form.
// Both must be all or nothing, so several tests make one statement fail and then compare the
// tables with their state before. Answers and modal handlers are set before the click that needs
// them.
class Referencia : public ProdutosTeste {
 protected:
  void SetUp() override {
    ProdutosTeste::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO EST_ICE_TIPO_USO (ID, SG_ICE_TIPO_USO, NM_ICE_TIPO_USO) VALUES (1, 'GT', 'GOTAS')"));
    Exec(db(), QStringLiteral("INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, "
                              "CD_UNIDADE, FL_MAT_MED, DT_CADASTRO) VALUES (3, 'GAZE NÃO ESTÉRIL', '1.02', 'ROLO', 'CX', "
                              "'MAT', '01.01.2020')"));
    Exec(db(), QStringLiteral("INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, "
                              "CD_UNIDADE, FL_MAT_MED, DT_CADASTRO, FL_STATUS) VALUES (4, 'GAZE ANTIGA', '1.01', 'X', "
                              "'UN', 'MAT', '01.01.2020', 'F')"));
    // The products start with a CONCENTRACAO of OUTRA, which no reference has, so a propagation
    // that did not run is noticed. arg() replaces both occurrences of %1, giving each product its
    // own name as well.
    for (int p = 10; p < 13; ++p)
      Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, GRUPO, UNIDADE, CONCENTRACAO, CD_PRODUTO_HOSP) "
                                "VALUES (%1, 'GAZE MARCA %1', 'MAT', '1.02', 'CX', 'OUTRA', 1)")
                     .arg(p));
    Exec(db(), QStringLiteral("INSERT INTO EST_REQUISICAO_ITEM_CB (CONTROL, CD_PRODUTO_HOSP, QT_REQUISICAO) VALUES (1, 1, 5)"));
  }
  // Each call opens a new form and points the member at it, so checks made afterwards through form
  // refer to the latest one.
  TfrmCadMatMedHospital* AbreReferencia(int codigo) {
    form = Abre<TfrmCadMatMedHospital>();
    Type(form->ZQDBEdtBtn1, QString::number(codigo));
    Leave(form->ZQDBEdtBtn1);
    return form;
  }
  // The tests use these columns by position: 0 is the code, 1 to 8 are the data passed on by the
  // reference, and 9 is the link to it. The filter leaves out products with codes below 10, which
  // are not part of these checks.
  QList<QVariantList> Produtos() const {
    return Rows(QStringLiteral("SELECT CODIGO, GRUPO, UNIDADE, CONCENTRACAO, TIPOBRAS, PADRONIZADO, FL_CONTROLE_ESPECIAL, "
                               "CD_ICE_TIPO_USO, QT_ICE_RECIPIENTE, CD_PRODUTO_HOSP FROM PRODUTOS WHERE CODIGO >= 10 "
                               "ORDER BY CODIGO"));
  }
  // The replacement form, when it appears, gets the code typed and confirmed.
  void EscolheNaSubstituicao(const QString& codigo, bool confirma = true) {
    // The handler runs later, when the modal form appears, so this must be called before the click
    // that opens it. The code and the choice are captured by value because the helper has returned
    // by then.
    modal.Expect([this, codigo, confirma](QWidget* w) {
      auto* s = qobject_cast<TfrmSubstituiProdutoReferencia*>(w);
      ASSERT_NE(s, nullptr);
      Type(s->lkpInsercao, codigo);
      Leave(s->lkpInsercao);
      dialogs.Answer(DlgButton::Yes);
      if (confirma) Click(s->btnConfirmar);
      else Click(s->btnCancelar);
    });
  }
  TfrmCadMatMedHospital* form = nullptr;
};

// The first save fills the shared data of all three products, and the second takes the
// controlled-use part away again.
TEST_F(Referencia, SavingPassesTheSharedDataToEveryProduct) {
  AbreReferencia(1);
  EXPECT_EQ(form->lblReferenciados->text(), QStringLiteral(" 3 itens referenciados."));
  Type(form->lkpGrupo, QStringLiteral("2.01"));
  Type(form->lkpUnidade, QStringLiteral("UN"));
  Type(form->edtApresentacao, QStringLiteral("PACOTE COM 50"));
  form->cbxTipo->setCurrentIndex(1);  // MEDICAMENTO
  // The expected PADRONIZADO is F, so this click unticks a box that was ticked when the reference
  // was opened.
  Click(form->chkPadronizado);
  Click(form->chkControleEspecial);
  // The type of use accepts typing only while controlled use is ticked, so the box has to be
  // clicked before the two fields are filled.
  EXPECT_FALSE(form->lkpTipoUso->isReadOnly());
  Type(form->lkpTipoUso, QStringLiteral("1"));
  Type(form->edtQtIceRecipiente, QStringLiteral("20"));
  Click(form->BitBtn1);
  ASSERT_EQ(Joined(), QString());
  for (const QVariantList& p : Produtos()) {
    SCOPED_TRACE(p.value(0).toInt());
    // The last 1 is the link itself, which the propagation must leave alone.
    EXPECT_EQ(p.mid(1), (QVariantList{QStringLiteral("2.01"), QStringLiteral("UN"), QStringLiteral("PACOTE COM 50"),
                                      QStringLiteral("MED"), QStringLiteral("F"), QStringLiteral("T"), 1, 20.0, 1}));
  }
  // Unticking controlled use (ICE) clears its data on the reference and on the products.
  AbreReferencia(1);
  Click(form->chkControleEspecial);
  EXPECT_TRUE(form->lkpTipoUso->isReadOnly());
  Click(form->BitBtn1);
  EXPECT_EQ(Row(QStringLiteral("SELECT COALESCE(CD_ICE_TIPO_USO, 0), COALESCE(QT_ICE_RECIPIENTE, 0) FROM "
                               "EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = 1")),
            (QVariantList{0, 0.0}));
  // The products must hold real NULLs and not zeros. Counting all conditions together gives 3 only
  // if each product meets every one of them.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CD_PRODUTO_HOSP = 1 AND "
                                        "FL_CONTROLE_ESPECIAL = 'F' AND CD_ICE_TIPO_USO IS NULL AND QT_ICE_RECIPIENTE IS NULL"))
                .toInt(),
            3);
}

TEST_F(Referencia, AFailedPropagationUndoesTheSave) {
  AbreReferencia(1);
  Type(form->ZQDBEdit1, QStringLiteral("GAZE HIDRÓFILA"));
  Type(form->edtApresentacao, QStringLiteral("PACOTE COM 50"));
  // Taken before the click, so that the later comparison covers every column the propagation could
  // have touched.
  const auto antes = Produtos();
  // Only the statement that passes the data to the products fails. The new name of the reference
  // belongs to the same transaction and must go back to GAZE with it.
  sql::InjetarFalha([](const QString& s) { return s.startsWith(QStringLiteral("UPDATE PRODUTOS SET GRUPO")); });
  Click(form->BitBtn1);
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível gravar o registro; nada foi gravado:")))
      << Joined().toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NM_PRODUTO FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = 1")).toString(),
            QStringLiteral("GAZE"));
  EXPECT_EQ(Produtos(), antes);
  // What was typed survives the undo, so the user can save again without entering it a second
  // time.
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("GAZE HIDRÓFILA"));
  // Saved again, the reference is an existing one (registered before the traceability start).
  ConfigMateriais(QStringLiteral("DT_INICIO_RASTREABILIDADE"), QStringLiteral("01/06/2024"));
  // Only messages of the second save should count from here on.
  dialogs.Clear();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CONCENTRACAO = 'PACOTE COM 50'")).toInt(), 3);
}

// The checks stop at the first problem, so each correction uncovers the next message: date, then
// type of use, then container quantity.
TEST_F(Referencia, SaveChecks) {
  ConfigMateriais(QStringLiteral("DT_INICIO_RASTREABILIDADE"), QStringLiteral("01/06/2024"));
  form = Abre<TfrmCadMatMedHospital>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("LUVA"));
  Type(form->lkpGrupo, QStringLiteral("1.02"));
  Type(form->lkpUnidade, QStringLiteral("CX"));
  Type(form->edtApresentacao, QStringLiteral("CAIXA"));
  // One day before the start date, typed as digits without separators. The next attempt uses
  // 01/06/2024 itself, which passes because only earlier dates are refused.
  Type(form->edtDataCadastro, QStringLiteral("31052024"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("A data inicial do item informada é inválida.\r\n\r\nData de início da rastreabilidade: [ "
                           "01/06/2024 ]\r\n\r\nA data do item não pode ser menor que a data de início da "
                           "rastreabilidade, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Validação de campos!"));
  Type(form->edtDataCadastro, QStringLiteral("01062024"));
  Click(form->chkControleEspecial);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("É necessário informar um TIPO DE USO para itens com controle especial, verifique!"));
  Type(form->lkpTipoUso, QStringLiteral("1"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("É necessário informar a QUANTIDADE  DO RECIPIENTE para itens com controle especial, verifique!"));
  // Still the four references there were at the start: none of the refused saves inserted LUVA.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_PRODUTOS_HOSPITAL")).toInt(), 4);

  // An older reference is saved again although it was registered before that date.
  dialogs.Answer(DlgButton::Yes);
  // The unsaved LUVA is abandoned here. The answer is set beforehand for a question asked on
  // closing, and the messages are cleared so that they do not mix with those of the next save.
  form->close();
  Settle();
  dialogs.Clear();
  // Reference 3 dates from 01.01.2020, long before the start date, and only its name changes.
  AbreReferencia(3);
  Type(form->ZQDBEdit1, QStringLiteral("GAZE EM ROLO"));
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  // Deactivating one that active products use is refused.
  AbreReferencia(1);
  Click(form->chkAtivo);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O item não pode ser desativado pois possui 3 produtos relacionados, verifique!"));
}

TEST_F(Referencia, DeletingMovesTheUsesToTheReplacementFirst) {
  // This minimum is one more use of reference 1. With the three products and the requisition item
  // it makes the 5 shown in the message.
  Exec(db(), QStringLiteral("INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA) VALUES (1, 1, 10)"));
  AbreReferencia(1);
  // No: nothing happens.
  dialogs.Answer(DlgButton::No);
  Click(form->BitBtn2);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("O produto a ser excluído possui [ 5 ] itens relacionados.\r\n\r\nPara prosseguir com a exclusão "
                           "os itens devem ser transferidos à outro produto.\r\n\r\nDeseja transferir os itens?"));
  // No is the default, so pressing Enter by habit does not start the transfer.
  EXPECT_EQ(dialogs.Last().defaultButton, DlgButton::No);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = 1")).toInt(), 1);

  dialogs.Answer(DlgButton::Yes);
  // Set before the click on BitBtn2, which does not return until the replacement form has been
  // dealt with.
  EscolheNaSubstituicao(QStringLiteral("3"));
  dialogs.Answer(DlgButton::Yes);  // "Deseja realmente excluir este registro?"
  Click(form->BitBtn2);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = 1")).toInt(), 0);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_PRODUTO_HOSP FROM EST_REQUISICAO_ITEM_CB")).toInt(), 3);
  // The minimum stock is removed and not moved, unlike the requisition item, which now points to
  // reference 3.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_ESTOQUE_MINIMO")).toInt(), 0);
  // The products moved take the data of their new reference.
  for (const QVariantList& p : Produtos())
    EXPECT_EQ(p.mid(1, 4), (QVariantList{QStringLiteral("1.02"), QStringLiteral("CX"), QStringLiteral("ROLO"),
                                         QStringLiteral("MAT")}));
  // Position 9 is the link to the reference. Of the data compared above, ROLO is the telling
  // value: the products already had group 1.02, unit CX and type MAT, but their CONCENTRACAO was
  // OUTRA.
  EXPECT_EQ(Produtos().value(0).value(9).toInt(), 3);
}

// A transfer that stops halfway must leave no use moved, and the deletion must not go ahead.
TEST_F(Referencia, AFailedTransferKeepsEverything) {
  AbreReferencia(1);
  dialogs.Answer(DlgButton::Yes);
  EscolheNaSubstituicao(QStringLiteral("3"));
  dialogs.Answer(DlgButton::Yes);
  // The products' statement is the third of the list: the first two ran already.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("UPDATE PRODUTOS SET CD_PRODUTO_HOSP")); });
  Click(form->BitBtn2);
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("O produto não foi substituído, portanto não será possível excluir!")))
      << Joined().toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = 1")).toInt(), 1);
  // The requisition item is still on reference 1, so the statements that had already run were
  // undone together with the one that failed.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_PRODUTO_HOSP FROM EST_REQUISICAO_ITEM_CB")).toInt(), 1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CD_PRODUTO_HOSP = 1")).toInt(), 3);
}

// Only a found, active reference of the same kind other than the one deleted may take over;
// an empty choice, or Cancel, gives none and the deletion is refused.
TEST_F(Referencia, TheReplacementMustBeAUsableOtherReference) {
  struct Caso {
    const char* codigo;
    const char* recusa;  // the replacement form's refusal ("" : none)
  };
  // One case for each rule: 99 does not exist, 1 is the reference being deleted, 4 is inactive and
  // 2 is of the other kind. The empty code brings no refusal, but no replacement either.
  const Caso casos[] = {
      {"99", "O produto informado não foi localizado, verifique!"},
      {"1", "O produto a ser utilizado deve ser outro que não o produto a ser excluído, verifique!"},
      {"4", "O produto informado encontra-se desativado, verifique!"},
      {"2", "O produto a ser utilizado deve ser do mesmo tipo (material ou medicamento) do produto a ser excluído, verifique!"},
      {"", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    dialogs.Clear();
    AbreReferencia(1);
    dialogs.Answer(DlgButton::Yes);
    modal.Expect([this, c](QWidget* w) {
      auto* s = qobject_cast<TfrmSubstituiProdutoReferencia*>(w);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->lkpExclusao->Display()->text(), QStringLiteral("GAZE"));
      EXPECT_EQ(s->edtGrupoExclusao->text(), QStringLiteral("1.01 - CURATIVOS"));
      // The code is set without leaving the field, unlike in EscolheNaSubstituicao, so it is
      // Confirm itself that has to check it.
      s->lkpInsercao->setText(QString::fromLatin1(c.codigo));
      dialogs.Answer(DlgButton::Yes);
      Click(s->btnConfirmar);
      // After a refusal the form stays open for another choice, so the test has to cancel it or
      // the modal call would not return. With the empty code Confirm is enough.
      if (*c.recusa) {
        EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(c.recusa));
        EXPECT_TRUE(s->isVisible());
        dialogs.Answer(DlgButton::Yes);
        Click(s->btnCancelar);
      }
      // Zero means that no replacement was chosen, and the reference form takes it as a reason to
      // refuse the deletion.
      EXPECT_EQ(s->CodigoProdutoTransferencia(), 0);
    });
    Click(form->BitBtn2);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("O produto não foi substituído, portanto não será possível excluir!"));
    EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Exclusão de produto de referência!"));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CD_PRODUTO_HOSP = 1")).toInt(), 3);
    // Each case opens its own form, so this one is closed before the next begins.
    form->close();
    Settle();
  }
}

TEST_F(Referencia, AReferenceWithoutUsesIsDeletedDirectly) {
  AbreReferencia(3);
  EXPECT_EQ(form->lblReferenciados->text(), QStringLiteral(" 0 itens referenciados."));
  // One Yes is enough and no modal handler is set: with nothing to transfer, only the deletion
  // itself is confirmed.
  dialogs.Answer(DlgButton::Yes);
  Click(form->BitBtn2);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = 3")).toInt(), 0);
}

}  // namespace
