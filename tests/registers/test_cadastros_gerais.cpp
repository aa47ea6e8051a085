// The code-table record forms and the cities form, driven as a user drives them.
#include "support/ZQScreenTest.h"
#include "registers/uCadAreaExame.h"
#include "registers/uCadBanco.h"
#include "registers/uCadCidades.h"
#include "registers/uCadContraste.h"
#include "registers/uCadEmpresaEmprestimo.h"
#include "registers/uCadFabricante.h"
#include "registers/uCadFeriados.h"
#include "registers/uCadFilme.h"
#include "registers/uCadICETipoUso.h"
#include "registers/uCadMensagens.h"
#include "registers/uCadObservacaoExame.h"
#include "registers/uCadParametroSistema.h"
#include "registers/uCadPortariaMateriais.h"
#include "registers/uCadProfissoes.h"
#include "registers/uCadTipoAltas.h"
#include "registers/uCadTipoInternamento.h"
#include "registers/uCadUnidadeMedida.h"

#include <QTableWidget>

using namespace zq;
using namespace zq::test;

namespace {

// Adds one query helper to ScreenTest; the cases below work on the real database through db() and
// check both what the form shows and what the table holds.
class Cadastros : public ScreenTest {
 protected:
  // The first row of the result. QList::value(0) yields an empty list when the query matched
  // nothing, so an unsaved row shows up as a failed comparison and not as an index out of range.
  QVariantList Row(const QString& sql) const { return Rows(sql).value(0); }
};

// What every member shares: a new row by key, its description, the active flag, reopening it
// by key, and the search listing it.
struct Membro {
  // Used only to label failures in the loop.
  const char* classe;
  // A factory and not a form, so the static table holds no widgets and a form is built only when
  // the loop reaches its entry.
  std::function<TfrmModeloCadastro*()> cria;
  // The table and column names are spliced into the SQL as they stand, so they must be exact
  // identifiers.
  const char* tabela;
  const char* chave;
  const char* descricao;
  // The flag column differs by table, FL_ATIVO in some and FL_STATUS in others, but the values
  // expected are the same: "T" and "F".
  const char* ativo;
  // Must not exist in the table yet, or leaving the key would open that row and the dsInsert
  // assertion would fail. It is text because some keys are, such as "SVS-41" and "MG".
  const char* chaveNova;  // typed key of the new row
  const char* caption;
};

// The table's captions are plain char literals with accents. Decoding them as UTF-8 keeps "á" one
// character; as Latin-1 its two bytes would become two characters and the title comparison would
// fail.
QString S(const char* s) { return QString::fromUtf8(s); }

// Built on the first call and shared from then on. A form belongs here only if a key and a
// description are enough to save it without a dialog and its new rows start active; forms with
// further rules get their own test, as units do for the fraction flag.
const QList<Membro>& Membros() {
  static const QList<Membro> m = {
      {"TfrmCadAreaExame", [] { return new TfrmCadAreaExame; }, "LAU_AREA_EXAME", "CD_AREA", "NM_AREA", "FL_ATIVO", "41",
       "Cadastro de área do exame"},
      {"TfrmCadContraste", [] { return new TfrmCadContraste; }, "LAU_CONTRASTE", "CD_CONTRASTE", "NM_CONTRASTE",
       "FL_ATIVO", "41", "Cadastro de contraste de exames"},
      {"TfrmCadObservacaoExame", [] { return new TfrmCadObservacaoExame; }, "LAU_EXAMES_OBSERVACAO", "CD_OBSERVACAO",
       "NM_OBSERVACAO", "FL_ATIVO", "41", "Cadastro de observações de exames"},
      {"TfrmCadFilme", [] { return new TfrmCadFilme; }, "LAU_FILMES", "CD_FILME", "NM_FILME", "FL_ATIVO", "41",
       "Cadastro de filmes"},
      {"TfrmCadICETipoUso", [] { return new TfrmCadICETipoUso; }, "EST_ICE_TIPO_USO", "ID", "NM_ICE_TIPO_USO",
       "FL_STATUS", "41", "Cadastro de tipo de uso para itens com controle especial - ICE"},
      {"TfrmCadMensagens", [] { return new TfrmCadMensagens; }, "EST_ADICIONAL", "CODIGO", "DESCRICAO", "FL_ATIVO", "41",
       "Cadastro de Mensagens"},
      {"TfrmCadPortariaMateriais", [] { return new TfrmCadPortariaMateriais; }, "ESTPORTARIA", "PORTARIA", "DESCRICAO",
       "FL_STATUS", "SVS-41", "Cadastro de portarias do ZQMateriais"},
      {"TfrmCadProfissoes", [] { return new TfrmCadProfissoes; }, "PROFISSOES", "CD_PROFISSAO", "NM_PROFISSAO",
       "FL_ATIVO", "41", "Cadastro de profissões"},
      {"TfrmCadTipoAltas", [] { return new TfrmCadTipoAltas; }, "INT_TIPO_ALTA", "CD_TIPO_ALTA", "NM_TIPO_ALTA",
       "FL_ATIVO", "41", "Cadastro de motivos de alta"},
      {"TfrmCadTipoInternamento", [] { return new TfrmCadTipoInternamento; }, "INT_TIPO_INTERNAMENTO",
       "CD_TIPO_INTERNAMENTO", "NM_TIPO_INTERNAMENTO", "FL_ATIVO", "41", "Cadastro de tipo de internamento"},
      {"TfrmCadUnidadeMedida", [] { return new TfrmCadUnidadeMedida; }, "ESTUNIDADE", "SIGLA", "DESCRICAO", "FL_ATIVO",
       "MG", "Cadastro de unidades de medida"},
  };
  return m;
}

}  // namespace

// Runs one scenario for the whole table. The EXPECT checks let the loop go on after a failure, but
// the ASSERT on the insert state ends the test, so the entries after that one are not exercised.
TEST_F(Cadastros, EveryMemberSavesReopensDeactivatesAndSearchesItsRows) {
  for (const Membro& m : Membros()) {
    // The entries share the same source lines, so without the trace a failure would not tell which
    // form it came from.
    SCOPED_TRACE(m.classe);
    // Held by its base type, so the scenario can use only the controls TfrmModeloCadastro
    // declares: the key, the description, the active box and the save button.
    TfrmModeloCadastro* form = Keep(m.cria());
    Show(form);
    Settle();
    EXPECT_EQ(form->windowTitle(), S(m.caption));
    const QString chave = S(m.chaveNova);
    // Starts with a space because it is appended to a SELECT list. For units it becomes " FROM
    // ESTUNIDADE WHERE SIGLA = 'MG'". The key is quoted for numeric columns too, which leaves the
    // conversion to the database.
    const QString where = QStringLiteral(" FROM %1 WHERE %2 = '%3'").arg(S(m.tabela), S(m.chave), chave);

    Type(form->ZQDBEdtBtn1, chave);
    // Leaving the key is what triggers the lookup. The key is not in the table, so the form goes
    // into insert.
    Leave(form->ZQDBEdtBtn1);
    ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
    // The apostrophe would end a string literal in SQL put together by hand, and the percent sign
    // is a LIKE wildcard and a QString::arg marker. Both must come back unchanged.
    Type(form->ZQDBEdit1, QStringLiteral("REGISTRO D'ÁGUA 50%"));
    Click(form->BitBtn1);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    // The active box has not been touched, so "T" is the default a new row gets.
    EXPECT_EQ(Row(QStringLiteral("SELECT %1, %2").arg(S(m.descricao), S(m.ativo)) + where),
              (QVariantList{QStringLiteral("REGISTRO D'ÁGUA 50%"), QStringLiteral("T")}));

    // Reopened by its key, deactivated.
    Type(form->ZQDBEdtBtn1, chave);
    // The same gesture as before, but the key now exists, so the row is opened and not inserted.
    Leave(form->ZQDBEdtBtn1);
    EXPECT_EQ(form->ZQDBEdit1->Value(), QStringLiteral("REGISTRO D'ÁGUA 50%"));
    EXPECT_TRUE(form->chkAtivo->isChecked());
    // A click toggles, so this deactivates only because the box was just seen to be checked.
    Click(form->chkAtivo);
    Click(form->BitBtn1);
    EXPECT_EQ(Row(QStringLiteral("SELECT %1").arg(S(m.ativo)) + where), QVariantList{QStringLiteral("F")});

    // F6 lists it in the search; picking it opens the row.
    int rows = 0;
    // Set up before F6, since the choice has to be ready when the search opens. The row is
    // inactive by now, so finding it also shows that the search does not hide inactive rows. rows
    // starts at 0, so a search that never opened fails the count.
    PickInSearch(QStringLiteral("REGISTRO D"), 0, &rows);
    PressF6(form->ZQDBEdtBtn1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(form->ZQDBEdtBtn1->Value(), chave);
    EXPECT_EQ(form->ZQDBEdit1->Value(), QStringLiteral("REGISTRO D'ÁGUA 50%"));
    form->close();
    Settle();
  }
}

// The date is checked both when the field is left and when the row is saved, and the check must
// leave out the row being edited.
TEST_F(Cadastros, HolidaysRefuseADateAnotherHolidayHas) {
  auto* form = Open<TfrmCadFeriados>();
  // Inserted after the form was opened, so the check has to read the table when the date is left.
  Exec(db(), QStringLiteral("INSERT INTO GLO_FERIADO (CD_FERIADO, DT_FERIADO, NM_FERIADO) VALUES (1, '25.12.2026', 'NATAL')"));
  // Enter on the empty key starts a new row without a typed key.
  PressEnter(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  // Only digits are typed; the field supplies the separators, and 25122026 is matched with the
  // stored 25.12.2026.
  Type(form->ZQDBEdit1, QStringLiteral("25122026"));
  Leave(form->ZQDBEdit1);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Já existe um feriado cadastrado para esta data")});
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Information);
  EXPECT_EQ(Focused(), form->ZQDBEdit1);

  // Saving repeats the check (clicking "Gravar" leaves the date, whose check runs as well).
  Click(form->BitBtn1);
  EXPECT_GE(dialogs.Count(), 2);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Já existe um feriado cadastrado para esta data"));
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  // The one row is the seeded holiday, so the refused save stored nothing.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_FERIADO")).toInt(), 1);

  // A date that does not exist is refused and never stored.
  dialogs.Clear();
  Type(form->ZQDBEdit1, QStringLiteral("31022027"));
  Leave(form->ZQDBEdit1);
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  // The list was cleared first, so this counts the refusal of 31 February alone.
  EXPECT_EQ(dialogs.Count(), 1);

  Type(form->ZQDBEdit1, QStringLiteral("24122026"));
  Leave(form->ZQDBEdit1);
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_FERIADO WHERE DT_FERIADO = '24.12.2026'")).toInt(), 1);

  // The holiday saved again with its own date is accepted.
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("25/12/2026"));
  // Taken after the row is reopened, so the comparison covers the save only.
  const int before = dialogs.Count();
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), before) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

// No bank is inserted here: the test relies on the nine rows GLO_BANCO already holds. The name and
// the clearing code are read-only, yet the active flag can still be changed and saved.
TEST_F(Cadastros, BanksAreOnlyViewedAndTheCashBankCannotBeOpened) {
  auto* form = Open<TfrmCadBanco>();
  EXPECT_FALSE(form->BitBtn2->isEnabled());
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->ZQDBEdit1));
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtCompensacao));

  // The key is picked in the search, never typed.
  Type(form->ZQDBEdtBtn1, QStringLiteral("555"));
  // The typed key is dropped at once, and the dialog list compared below shows that this raised no
  // message.
  EXPECT_TRUE(form->ZQDBEdtBtn1->text().isEmpty());

  PickInSearch(QStringLiteral("CAIXA DO"), 0);
  // The refusal comes after the pick: the key is emptied again and keeps the focus, so the bank
  // does not stay open.
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Este é o banco caixa do hospital, não pode ser alterado!")});
  EXPECT_TRUE(form->ZQDBEdtBtn1->text().isEmpty());
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);

  PickInSearch(QStringLiteral("BANCO BRADESCO"), 0);
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdit1->Value(), QStringLiteral("BANCO BRADESCO S.A."));
  EXPECT_EQ(form->edtCompensacao->Value(), QStringLiteral("237"));
  Click(form->chkAtivo);
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FL_ATIVO FROM GLO_BANCO WHERE CD_BANCO = 237")).toString(),
            QStringLiteral("F"));

  // Enter on an empty key opens the search instead of starting a bank.
  PickInSearch(QStringLiteral("ITA"), 0);
  PressEnter(form->ZQDBEdtBtn1);
  // Two searches by F6 and this one by Enter.
  EXPECT_EQ(modal.Shown().size(), 3);
  EXPECT_EQ(form->ZQDBEdtBtn1->Value(), QStringLiteral("341"));
  // Still the nine banks from the start, so neither the typed key nor Enter created one.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_BANCO")).toInt(), 9);
}

// Leaving the city field has three outcomes: unknown, inactive and accepted. The first two keep
// the focus in the field, each with its own caption.
TEST_F(Cadastros, LendingCompaniesLookUpTheirCity) {
  // FL_ATIVO is left out here and the city is accepted below, so the column's default counts as
  // active; the second city is set to "F" explicitly.
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')"));
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF, FL_ATIVO) VALUES (2, 'VELHA', '1', 'PR', 'F')"));
  auto* form = Open<TfrmCadEmpresaEmprestimo>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("HOSPITAL VIZINHO"));

  Type(form->lkpCidade, QStringLiteral("77"));
  Leave(form->lkpCidade);
  // An ASSERT, because the next lines read the last dialog and need one to exist.
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("A cidade informada não foi localizada, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Registro não localizado!"));
  EXPECT_EQ(Focused(), form->lkpCidade);

  Type(form->lkpCidade, QStringLiteral("2"));
  Leave(form->lkpCidade);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("A cidade informada encontra-se desativada, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Registro inativo!"));
  EXPECT_EQ(Focused(), form->lkpCidade);

  Type(form->lkpCidade, QStringLiteral("1"));
  Leave(form->lkpCidade);
  // Still the two earlier refusals: the valid city raised nothing.
  EXPECT_EQ(dialogs.Count(), 2);
  EXPECT_TRUE(form->lkpCidade->Display()->text().contains(QStringLiteral("CURITIBA")));
  Click(form->BitBtn1);
  // No WHERE is needed, as the table holds just this row. FL_STATUS was never touched and gets
  // "T".
  EXPECT_EQ(Row(QStringLiteral("SELECT NM_EMPRESA, CD_CIDADE, FL_STATUS FROM EST_EMPRESA_EMPRESTIMO")),
            (QVariantList{QStringLiteral("HOSPITAL VIZINHO"), 1, QStringLiteral("T")}));
}

// The CNPJ is typed as digits but stored with punctuation, so the duplicate check has to compare
// like with like: 60409075000152 must match 60.409.075/0001-52.
TEST_F(Cadastros, ManufacturersCannotShareACnpj) {
  Exec(db(), QStringLiteral("INSERT INTO EST_FABRICANTE (CD_FABRICANTE, NM_FABRICANTE, CNPJ) "
                            "VALUES (1, 'LABORATÓRIO A', '60.409.075/0001-52')"));
  auto* form = Open<TfrmCadFabricante>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("LABORATÓRIO B"));
  Type(form->edtCNPJ, QStringLiteral("60409075000152"));
  Leave(form->edtCNPJ);
  ASSERT_EQ(dialogs.Count(), 1);
  // The message names the manufacturer that holds the number, and its line breaks are compared
  // exactly as CR LF.
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("O CNPJ informado já existe, pertence à:\r\n\r\nLABORATÓRIO A\r\n\r\nVerifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("CNPJ existente!"));
  EXPECT_EQ(Focused(), form->edtCNPJ);

  Type(form->edtCNPJ, QStringLiteral("03560714000142"));
  Leave(form->edtCNPJ);
  EXPECT_EQ(dialogs.Count(), 1);
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CNPJ FROM EST_FABRICANTE WHERE NM_FABRICANTE = 'LABORATÓRIO B'")),
            QVariant(QStringLiteral("03.560.714/0001-42")));

  // The manufacturer's own CNPJ is not a duplicate.
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  // Entering and leaving without typing still must not report the row as a duplicate of itself.
  Focus(form->edtCNPJ);
  Leave(form->edtCNPJ);
  EXPECT_EQ(dialogs.Count(), 1);
}

// The form depends on the session twice: the user decides whether it opens, and the system decides
// which parameters can be opened, listed and created.
TEST_F(Cadastros, SystemParametersNeedASuperUserAndBelongToTheRunningSystem) {
  Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, SISTEMA_PERMITIDO) VALUES (9, 'COMUM', '1;')"));
  QString error;
  // The session must be in place before the form is built, because the constructor does the
  // privilege check.
  ASSERT_TRUE(host->IniciarSessao(9, 1, &error));
  {
    // Built without being shown: the refusal and its dialog are there as soon as the constructor
    // returns.
    auto* form = Keep(new TfrmCadParametroSistema);
    EXPECT_TRUE(form->AberturaRecusada());
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Esta tela requer privilégios de super usuário!"));
    EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Acesso proibido!"));
    EXPECT_EQ(dialogs.Last().icon, DlgIcon::Warning);
  }
  // Switches to user 1, whom the form accepts, still in system 1.
  ASSERT_TRUE(host->IniciarSessao(1, 1, &error));
  // Parameter 5 belongs to system 4 and parameter 6 to system 1, the running one. Both
  // descriptions begin with "DO", so the search below can tell them apart only by system.
  Exec(db(), QStringLiteral("INSERT INTO PARAMETROS (CD_RESTRICAO, DESCRICAO, SISTEMA) VALUES (5, 'DO FATURAMENTO', 4)"));
  Exec(db(), QStringLiteral("INSERT INTO PARAMETROS (CD_RESTRICAO, DESCRICAO, SISTEMA) VALUES (6, 'DO MATERIAIS', 1)"));
  auto* form = Open<TfrmCadParametroSistema>();
  EXPECT_FALSE(form->AberturaRecusada());
  Type(form->ZQDBEdtBtn1, QStringLiteral("5"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este parâmetro não é referente ao sistema em execução, verifique!"));
  Settle();
  // Back on a new row, the key focused.
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_NE(form->ZQDBEdtBtn1->Value(), QStringLiteral("5"));
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);

  // The search lists only the running system's parameters, and only once something is typed.
  int rows = -1;
  PickInSearch(QStringLiteral("DO"), -1, &rows);
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(rows, 1);

  PressEnter(form->ZQDBEdtBtn1);
  // Read before the save, so the query below does not depend on what the form shows afterwards.
  const int key = form->ZQDBEdtBtn1->Value().toInt();
  Type(form->ZQDBEdit1, QStringLiteral("NOVO PARÂMETRO"));
  Click(form->BitBtn1);
  // The system is never typed; the form fills it in from the session.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT SISTEMA FROM PARAMETROS WHERE CD_RESTRICAO = %1").arg(key)).toInt(), 1);
}

// The fraction flag has two different defaults: a new unit starts with "T", while a stored NULL is
// saved as "F".
TEST_F(Cadastros, UnitsAcceptFractionsUnlessToldOtherwise) {
  // NULL is given explicitly so that a column default cannot fill the flag.
  Exec(db(), QStringLiteral("INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO, ACEITA_FRACAO) VALUES ('FR', 'FRASCO', NULL)"));
  auto* form = Open<TfrmCadUnidadeMedida>();
  Type(form->ZQDBEdtBtn1, QStringLiteral("KG"));
  Leave(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("QUILOGRAMA"));
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT ACEITA_FRACAO FROM ESTUNIDADE WHERE SIGLA = 'KG'")).toString(),
            QStringLiteral("T"));

  // An older row without the flag stores "F" when saved untouched.
  Type(form->ZQDBEdtBtn1, QStringLiteral("FR"));
  Leave(form->ZQDBEdtBtn1);
  // Nothing was edited, yet the save still writes the row and turns the NULL into "F".
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT ACEITA_FRACAO FROM ESTUNIDADE WHERE SIGLA = 'FR'")).toString(),
            QStringLiteral("F"));
}

// Three rules of different strength: a duplicate IBGE code blocks the save, an unusual length only
// asks, and a CEP that does not fit the state blocks again. Each stage corrects one field so that
// the next rule is the one reached.
TEST_F(Cadastros, CitiesCheckTheirIbgeCodeAndCep) {
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')"));
  auto* form = Open<TfrmCadCidades>();
  PressEnter(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(form->cbUF->Value(), QStringLiteral("AC"));
  // Typed in lower case on purpose; the row is expected to hold "MORRETES".
  Type(form->ZQDBEdit1, QStringLiteral("morretes"));
  Type(form->edtIBGE, QStringLiteral("4106902"));
  Leave(form->edtIBGE);
  EXPECT_EQ(dialogs.Texts(),
            QStringList{QStringLiteral("Já existe uma cidade cadastrada com este código, verifique seus dados")});
  EXPECT_EQ(Focused(), form->edtIBGE);
  Click(form->BitBtn1);
  EXPECT_GE(dialogs.Count(), 2);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Já existe uma cidade cadastrada com este código, verifique seus dados"));
  EXPECT_EQ(Focused(), form->edtIBGE);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP")).toInt(), 1);

  // A code of other than seven digits is a question the user may answer either way.
  Type(form->edtIBGE, QStringLiteral("411620"));
  // Queued before the click, because the question is raised while the save runs.
  dialogs.Answer(DlgButton::No);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O código no IBGE normalmente tem 7 dígitos. Deseja gravar assim mesmo?"));
  EXPECT_EQ(Focused(), form->edtIBGE);
  // Answering No stores nothing: only the seeded city is there.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP")).toInt(), 1);

  // Unused and seven digits long, so the code now passes and the refusals that follow come from
  // the CEP.
  Type(form->edtIBGE, QStringLiteral("4116208"));
  // A new row starts at AC, and the CEP is checked against the chosen state, so PR has to be
  // selected first.
  form->cbUF->setCurrentIndex(form->cbUF->findText(QStringLiteral("PR")));
  for (const char* cep : {"01310-100", "8335"}) {  // a CEP of São Paulo, a CEP too short
    Type(form->edtCEP, QString::fromLatin1(cep));
    Leave(form->edtCEP);
    Click(form->BitBtn1);
    // Looks at the last message and not at a count, so it holds whether leaving the field, saving
    // or both raise it.
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Cep inválido para o estado de PR")) << cep;
    EXPECT_EQ(Focused(), form->edtCEP);
  }
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP")).toInt(), 1);

  Type(form->edtCEP, QStringLiteral("83.350-000"));
  Leave(form->edtCEP);
  // The typed dot is dropped for display, and the database keeps digits only: 83.350-000 is shown
  // as 83350-000 and stored as 83350000.
  EXPECT_EQ(form->edtCEP->Value(), QStringLiteral("83350-000"));
  const int key = form->ZQDBEdtBtn1->Value().toInt();
  Click(form->BitBtn1);
  EXPECT_EQ(Row(QStringLiteral("SELECT CIDADE, CODMUNICIPIO, CEP, UF FROM CEP WHERE COD = %1").arg(key)),
            (QVariantList{QStringLiteral("MORRETES"), QStringLiteral("4116208"), QStringLiteral("83350000"),
                          QStringLiteral("PR")}));

  // Reopened: the CEP is shown formatted; its own IBGE code passes; no CEP, no check.
  Type(form->ZQDBEdtBtn1, QString::number(key));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->edtCEP->Value(), QStringLiteral("83350-000"));
  Type(form->edtCEP, QString());
  const int before = dialogs.Count();
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), before) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // COALESCE accepts either NULL or an empty string as no CEP.
  EXPECT_TRUE(Scalar(db(), QStringLiteral("SELECT COALESCE(CEP, '') FROM CEP WHERE COD = %1").arg(key)).toString().isEmpty());

  // Answered yes, a longer code is kept.
  Type(form->ZQDBEdtBtn1, QString::number(key));
  Leave(form->ZQDBEdtBtn1);
  // Twelve digits, so the same question appears as for six; this time Yes stores the code whole,
  // not cut to seven.
  Type(form->edtIBGE, QStringLiteral("411620800012"));
  dialogs.Answer(DlgButton::Yes);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O código no IBGE normalmente tem 7 dígitos. Deseja gravar assim mesmo?"));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CODMUNICIPIO FROM CEP WHERE COD = %1").arg(key)).toString(),
            QStringLiteral("411620800012"));
}

// No key was entered, so there is no row to save: one dialog appears, the focus goes to the key
// and the table stays empty.
TEST_F(Cadastros, SavingWithNoRecordOpenAsksForTheKey) {
  auto* form = Open<TfrmCadCidades>();
  Click(form->BitBtn1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP")).toInt(), 0);
}

TEST_F(Cadastros, AnIncompleteMaskIsRefusedAndAnUntouchedRowAsksNothingOnClose) {
  auto* form = Open<TfrmCadFabricante>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("LABORATÓRIO C"));
  // Four of the fourteen digits, so the field is refused as incomplete before any duplicate could
  // matter.
  Type(form->edtCNPJ, QStringLiteral("1234"));
  Leave(form->edtCNPJ);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O campo \"CNPJ\" está incompleto, verifique!")});
  EXPECT_EQ(Focused(), form->edtCNPJ);
  Click(form->BitBtn1);
  // The save is blocked as well, although the name was filled in.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_FABRICANTE")).toInt(), 0);

  // A city with a CEP, opened and closed untouched: no question (an unanswered one fails the test).
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (6, 'QUATRO BARRAS', '4120804', "
                            "'83420000', 'PR')"));
  auto* cidades = Open<TfrmCadCidades>();
  Type(cidades->ZQDBEdtBtn1, QStringLiteral("6"));
  Leave(cidades->ZQDBEdtBtn1);
  EXPECT_EQ(cidades->edtCEP->Value(), QStringLiteral("83420-000"));
  // The stored 83420000 is shown with a hyphen. That formatting must not count as an edit, or
  // closing an untouched row would ask about saving.
  EXPECT_FALSE(cidades->HaAlteracoes());
}

// An inactive city is refused when it is typed, not when it was already in the row; otherwise such
// a company could no longer be changed at all.
TEST_F(Cadastros, ARowWhoseCityWasDeactivatedLaterCanStillBeSaved) {
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (2, 'VELHA', '1', 'PR')"));
  Exec(db(), QStringLiteral("INSERT INTO EST_EMPRESA_EMPRESTIMO (CD_EMPRESA, NM_EMPRESA, CD_CIDADE) VALUES (1, 'CLÍNICA', 2)"));
  // Deactivated only after the company refers to it, which gives a stored row that points to an
  // inactive city.
  Exec(db(), QStringLiteral("UPDATE CEP SET FL_ATIVO = 'F' WHERE COD = 2"));
  auto* form = Open<TfrmCadEmpresaEmprestimo>();
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  // Changes another field, so the save has something to write while the city stays as loaded.
  Click(form->chkAtivo);
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FL_STATUS FROM EST_EMPRESA_EMPRESTIMO WHERE CD_EMPRESA = 1")).toString(),
            QStringLiteral("F"));
  // A city typed now is checked.
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  // The number equals the one already stored, yet typing it is enough to bring the check back.
  Type(form->lkpCidade, QStringLiteral("2"));
  Leave(form->lkpCidade);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("A cidade informada encontra-se desativada, verifique!"));
}
