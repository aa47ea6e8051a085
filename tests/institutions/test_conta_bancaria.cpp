// The bank-account record form: the cash bank (9999) locks and clears the account's own
// fields and is the one cash account; the balance typed on a new account fills the derived
// balances even when "Gravar" is clicked without leaving it.
#include "support/ZQScreenTest.h"
#include "data/ZQSql.h"
#include "forms/ZQLockup.h"
#include "institutions/uCadContaBancaria.h"

using namespace zq;
using namespace zq::test;

namespace {

// Each test starts with the form open and no account loaded. Several tests call BitBtn1Click
// directly instead of clicking, which gives them its result and leaves the focus where it was.
class CadContaBancaria : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    form = Keep(new TfrmCadContaBancaria);
    Show(form);
    Settle();
  }
  // Enter on the key edit starts a new account; the assigned key is returned so that the saved row
  // can be found later.
  int NovaConta() {
    PressEnter(form->ZQDBEdtBtn1);
    return form->ZQDBEdtBtn1->Value().toInt();
  }
  // The bank takes effect when its edit is left, so the Leave is part of choosing it: locking,
  // clearing and the refusal messages are all checked after this call.
  void EscolheBanco(const QString& banco) {
    Type(form->lkpBanco, banco);
    Leave(form->lkpBanco);
  }
  int Contas() { return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CONTABAN")).toInt(); }
  TfrmCadContaBancaria* form = nullptr;
};

}  // namespace

TEST_F(CadContaBancaria, BalanceTypedAndSavedAtOnceFillsTheDerivedBalances) {
  const int cod = NovaConta();
  ASSERT_GT(cod, 0);
  EscolheBanco(QStringLiteral("341"));
  Type(form->edtAgencia, QStringLiteral("1234"));
  Type(form->edtNumeroConta, QStringLiteral("98765"));
  Type(form->edtSaldo, QStringLiteral("1500,25"));
  // No exit of the balance edit: the button is pressed while it still has the focus.
  ASSERT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // One typed amount, 1500,25, must appear as 1500.25 in all four balance columns. The bank's name
  // is not typed either: it follows from code 341.
  EXPECT_EQ(Rows(QStringLiteral("SELECT BANCO, CAIXA, SALDO, SALDOINICIAL, SALDOATUAL, SALDOATUALINICIL, AGENCIA "
                                "FROM CONTABAN WHERE COD = %1")
                     .arg(cod))
                .value(0),
            (QVariantList{QStringLiteral("ITAÚ UNIBANCO S.A."), QStringLiteral("F"), 1500.25, 1500.25, 1500.25, 1500.25,
                          QStringLiteral("1234")}));

  // Once created, the balance is no longer typed.
  Type(form->ZQDBEdtBtn1, QString::number(cod));
  // Opens the saved account by its key, which is what makes the form treat it as existing and lock
  // the balance.
  Leave(form->ZQDBEdtBtn1);
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtSaldo));
}

TEST_F(CadContaBancaria, CashBankLocksAndClearsTheAccountFieldsAndOtherBanksUnlockThem) {
  const int cod = NovaConta();
  // Starts with an ordinary bank, so the account fields are open and can be filled before the cash
  // bank has to clear them.
  EscolheBanco(QStringLiteral("1"));
  Type(form->edtAgencia, QStringLiteral("0001"));
  Type(form->edtNumeroConta, QStringLiteral("12345"));
  Type(form->edtLimite, QStringLiteral("300"));
  Type(form->edtDataAbertura, QStringLiteral("01/02/2020"));
  // Goes to the cash bank, back to an ordinary one and to the cash bank again, so that locking,
  // unlocking and locking anew are each seen once. The last pass leaves the form on the cash bank
  // for the save below.
  for (const QString& banco : {QStringLiteral("9999"), QStringLiteral("1"), QStringLiteral("9999")}) {
    SCOPED_TRACE(banco.toStdString());
    EscolheBanco(banco);
    const bool caixa = banco == QLatin1String("9999");
    EXPECT_EQ(form->chkCaixa->isChecked(), caixa);
    for (QWidget* w : QList<QWidget*>{form->edtAgencia, form->edtNumeroConta, form->edtLimite, form->edtDataAbertura})
      EXPECT_EQ(TfrmModeloMdiChild::EditSomenteLeitura(w), caixa);
  }
  EXPECT_TRUE(form->edtAgencia->Value().trimmed().isEmpty());
  ASSERT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The IIF folds three NULL checks into one word. LIMITE is compared apart from them because it
  // is cleared to zero, not to NULL: the 300 typed above must be gone.
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAIXA, BANCO, IIF(AGENCIA IS NULL AND NUMEROCONTA IS NULL AND DATAABERTURA IS "
                                "NULL, 'VAZIOS', 'PREENCHIDOS'), LIMITE FROM CONTABAN WHERE COD = %1")
                     .arg(cod))
                .value(0),
            (QVariantList{QStringLiteral("T"), QStringLiteral("CAIXA DO HOSPITAL"), QStringLiteral("VAZIOS"), 0.0}));
}

TEST_F(CadContaBancaria, ASecondCashAccountIsRefusedAndAFailedCheckRefusesToo) {
  // Puts a cash account in the table directly, so the one started on the form would be the second.
  Exec(db(), QStringLiteral("INSERT INTO CONTABAN (COD, CD_BANCO, BANCO, CAIXA) VALUES (50, 9999, 'CAIXA DO HOSPITAL', 'T')"));
  NovaConta();
  EscolheBanco(QStringLiteral("9999"));
  struct Caso {
    bool falha;
    QString mensagem;
  };
  // The first case finds the existing cash account; in the second the query that looks for it
  // fails. A failed check must refuse as well, since it cannot tell whether another cash account
  // exists.
  for (const Caso& c : {Caso{false, QStringLiteral("Já existe uma conta caixa cadastrada, verifique!")},
                        Caso{true, QStringLiteral("Não foi possível verificar a conta caixa: falha simulada")}}) {
    SCOPED_TRACE(c.mensagem.toStdString());
    dialogs.Clear();
    // Matches on the condition in the statement, so only queries that look for a cash account
    // fail.
    if (c.falha) sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("CAIXA = 'T'")); });
    EXPECT_FALSE(form->BitBtn1Click());
    sql::RemoverFalha();
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    // Compares just the beginning, which leaves room for error details after the text.
    EXPECT_TRUE(dialogs.Last().text.startsWith(c.mensagem)) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Contas(), 1);
  }
  // The cash account itself saves again.
  form->LimpaCadastro();
  // Account 50 is the cash account itself, so the search for another one must leave out the record
  // being saved. Otherwise it could never be changed again.
  Type(form->ZQDBEdtBtn1, QStringLiteral("50"));
  Leave(form->ZQDBEdtBtn1);
  dialogs.Clear();
  Type(form->edtNomeAgencia, QStringLiteral("TESOURARIA"));
  EXPECT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CadContaBancaria, AnUnknownOrInactiveBankKeepsTheFocus) {
  // Bank 77 exists but is inactive, while 5555 is not inserted here, so the two cases reach
  // different messages.
  Exec(db(), QStringLiteral("INSERT INTO GLO_BANCO (CD_BANCO, NM_BANCO, FL_ATIVO) VALUES (77, 'BANCO FECHADO', 'F')"));
  NovaConta();
  for (const auto& [banco, mensagem] :
       {std::pair{QStringLiteral("5555"), QStringLiteral("Banco não localizado, verifique!")},
        std::pair{QStringLiteral("77"), QStringLiteral("Este banco encontra-se desativado, verifique!")}}) {
    dialogs.Clear();
    EscolheBanco(banco);
    Settle();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().text, mensagem);
    EXPECT_EQ(Focused(), form->lkpBanco);
  }
  // Leaving the edit was refused, and saving in spite of that must be refused too, without a row
  // being written.
  EXPECT_FALSE(form->BitBtn1Click());
  EXPECT_EQ(Contas(), 0);
  // An account needs its bank.
  form->LimpaCadastro();
  // Starts over with an account that never had a bank, to show that the save itself requires one
  // even if the bank edit was never visited.
  NovaConta();
  dialogs.Clear();
  EXPECT_FALSE(form->BitBtn1Click());
  ASSERT_EQ(dialogs.Count(), 1);
  // Only the start of the message is compared, so the rest of the field's label is not fixed by
  // this test.
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("O campo \"Banco"))) << dialogs.Last().text.toStdString();
  EXPECT_EQ(Contas(), 0);
}
