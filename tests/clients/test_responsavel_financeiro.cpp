// The financial responsible: opened by callers with a CPF (the responsible holding it, or a
// new one carrying it), a valid CPF that no other responsible holds.
#include "ClientesTeste.h"
#include "clients/uCadResponsavelFinanceiro.h"
#include "data/ZQSql.h"

using namespace zq;
using namespace zq::test;

namespace {

// Checks the form for the financial responsible through both ways in: the static AbrePorCpf, which
// opens it by CPF, and a form created and shown directly. Each test starts from one stored row, ID
// 7, which holds kCpfJose, so that CPF counts as taken while kCpfLivre is free. A test types into
// the form, saves with BitBtn1Click, and then compares the table, the dialogs raised and the focus
// with what is expected.
class ResponsavelFinanceiro : public ClientesTest {
 protected:
  void SetUp() override {
    ClientesTest::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO FIN_RESPONSAVEL_FINANCEIRO (ID, NM_RESPONSAVEL, CPF) VALUES (7, "
                              "'MARIA D''ÁVILA', '%1')")
                   .arg(kCpfJose));
  }
  // Opens the form by CPF and runs `passo` on it while it is shown.
  void AbrePorCpf(const QString& cpf, const std::function<void(TfrmCadResponsavelFinanceiro*)>& passo) {
    // Registered before the form opens, because the handler has to be waiting when the form is
    // shown. It runs inside this call, so capturing `passo` by reference is enough.
    modal.Expect([&](QWidget* w) {
      auto* f = qobject_cast<TfrmCadResponsavelFinanceiro*>(w);
      // A failed ASSERT leaves only this lambda, which keeps `passo` from running on a null form.
      ASSERT_NE(f, nullptr);
      Settle();
      passo(f);
    });
    EXPECT_TRUE(TfrmCadResponsavelFinanceiro::AbrePorCpf(nullptr, cpf));
    // Without this check a form that was never shown would skip every expectation in `passo` and
    // the test would still pass.
    EXPECT_EQ(modal.PendingHandlers(), 0);
  }
  int Responsaveis() {
    return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM FIN_RESPONSAVEL_FINANCEIRO")).toInt();
  }
};

}  // namespace

TEST_F(ResponsavelFinanceiro, ACpfWithoutResponsibleOpensANewOneCarryingIt) {
  AbrePorCpf(QStringLiteral("111.444.777-35"), [&](TfrmCadResponsavelFinanceiro* f) {
    EXPECT_TRUE(f->RegistroNovo());
    // Compared by digits only, so the punctuation passed in and shown does not matter.
    EXPECT_EQ(TZQBaseServices::SomenteNumeros(f->edtCpf->Value()), kCpfLivre);
    EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(f->edtCpf));
    Type(f->ZQDBEdit1, QStringLiteral("JOÃO \"JOCA\" D'ÁVILA"));
    Type(f->lkpCidade, QStringLiteral("1"));
    Leave(f->lkpCidade);
    EXPECT_TRUE(f->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  });
  // The test does not know the new ID, so the new row is found as the one that is not 7.
  EXPECT_EQ(Rows(QStringLiteral("SELECT NM_RESPONSAVEL, CPF, CD_CIDADE, CD_LOG IS NOT NULL FROM "
                                "FIN_RESPONSAVEL_FINANCEIRO WHERE ID <> 7"))
                .value(0),
            (QVariantList{QStringLiteral("JOÃO \"JOCA\" D'ÁVILA"), kCpfLivre, 1, true}));
}

TEST_F(ResponsavelFinanceiro, AnExistingCpfOpensItsResponsibleAndItsOwnCpfIsNoDuplicate) {
  AbrePorCpf(kCpfJose, [&](TfrmCadResponsavelFinanceiro* f) {
    EXPECT_FALSE(f->RegistroNovo());
    EXPECT_EQ(f->ZQDBEdtBtn1->Value().toInt(), 7);
    EXPECT_EQ(f->ZQDBEdit1->Value(), QStringLiteral("MARIA D'ÁVILA"));
    EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(f->edtCpf));
    Type(f->edtBairro, QStringLiteral("CENTRO"));
    // Row 7 is saved with the CPF it already holds, so the duplicate check must leave out the
    // record being saved.
    EXPECT_TRUE(f->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  });
  // Still one row: the save updated row 7 and inserted nothing.
  EXPECT_EQ(Responsaveis(), 1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NM_BAIRRO FROM FIN_RESPONSAVEL_FINANCEIRO WHERE ID = 7")).toString(),
            QStringLiteral("CENTRO"));
}

TEST_F(ResponsavelFinanceiro, InvalidOrTakenCpfIsRefusedAndNothingIsWritten) {
  auto* f = Keep(new TfrmCadResponsavelFinanceiro);
  Show(f);
  Settle();
  PressEnter(f->ZQDBEdtBtn1);
  ASSERT_TRUE(f->RegistroNovo());
  // No caller supplied a CPF here, so the field stays open for typing.
  EXPECT_FALSE(TfrmModeloMdiChild::EditSomenteLeitura(f->edtCpf));
  Type(f->ZQDBEdit1, QStringLiteral("PEDRO"));
  // One form goes through all the cases, so a refused save must leave it ready for the next try.
  // The second CPF differs from the valid 111.444.777-35 only in its last check digit.
  struct Caso {
    QString cpf;
    bool falha;
    QString mensagem;
  };
  // An empty CPF meets the required-field check of the NOT NULL column first.
  for (const Caso& c : {Caso{QString(), false, QStringLiteral("O campo \"CPF\" é obrigatório, verifique!")},
                        Caso{QStringLiteral("111.444.777-36"), false, QStringLiteral("O CPF informado é inválido, verifique!")},
                        Caso{kCpfJose, false,
                             QStringLiteral("Este CPF já está cadastrado para outro responsável financeiro, verifique!")},
                        Caso{kCpfLivre, true, QStringLiteral("Não foi possível verificar o CPF: falha simulada")}}) {
    SCOPED_TRACE(c.cpf.toStdString());
    dialogs.Clear();
    Type(f->edtCpf, c.cpf);
    if (c.falha)
      sql::InjetarFalha([](const QString& s) { return s.startsWith(QStringLiteral("SELECT ID FROM FIN_RESPONSAVEL")); });
    EXPECT_FALSE(f->BitBtn1Click());
    // Called on every pass, so an injected failure cannot outlive its own case.
    sql::RemoverFalha();
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    if (!c.cpf.isEmpty()) {
      EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Dados inválidos!"));
    }
    Settle();
    EXPECT_EQ(Focused(), f->edtCpf);
    EXPECT_EQ(Responsaveis(), 1);
  }
}

TEST_F(ResponsavelFinanceiro, ACpfThatCannotBeLookedUpOpensNothing) {
  sql::InjetarFalha([](const QString& s) { return s.startsWith(QStringLiteral("SELECT ID FROM FIN_RESPONSAVEL")); });
  EXPECT_FALSE(TfrmCadResponsavelFinanceiro::AbrePorCpf(nullptr, kCpfLivre));
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Não foi possível verificar o CPF do responsável financeiro: falha simulada"));
  // The lookup failed before any form was shown, so the only thing the user sees is the dialog.
  EXPECT_TRUE(modal.Shown().isEmpty());
}
