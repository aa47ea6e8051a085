// What every save of the record forms keeps, shown on code tables: another workstation's
// change is never overwritten, untouched values are never rewritten, limits and unique rules
// come from the schema, and a check that could not run refuses.
#include "support/ZQScreenTest.h"
#include "schema/ZQSchema.h"
#include "forms/ZQSearch.h"
#include "data/ZQSql.h"
#include "registers/uCadCidades.h"
#include "registers/uCadEmpresaEmprestimo.h"
#include "registers/uCadEspecialidade.h"
#include "registers/uCadFabricante.h"
#include "registers/uCadFeriados.h"

#include <QFile>
#include <QTableWidget>

using namespace zq;
using namespace zq::test;

namespace {

// Compared whole against the list of dialog texts, so one changed character, or a second message
// beside it, fails the race test below.
const QString kMsgIBGE = QStringLiteral("Já existe uma cidade cadastrada com este código, verifique seus dados");

// Adds to the screen fixture a second connection to the same database file, which plays the other
// workstation, and a recorder of the writes sent to one table. Both are undone in TearDown.
class RegrasDeGravacao : public ScreenTest {
 protected:
  // The base set-up comes first because dbPath is read right after it. A failed open stops the
  // test here, since the bodies use the second connection without checking it.
  void SetUp() override {
    ScreenTest::SetUp();
    ConnectionTarget t;
    t.path = dbPath;
    QString error;
    ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("outra"), &error)) << error.toStdString();
  }
  // The hook goes first: by now the test body has returned, and its callback may hold references
  // to locals that are gone. A statement sent during the base tear-down must not reach it.
  void TearDown() override {
    sql::RemoverFalha();
    ScreenTest::TearDown();
    CloseDatabase(QStringLiteral("outra"));
  }
  // Another workstation on the same database.
  QSqlDatabase outra() const { return QSqlDatabase::database(QStringLiteral("outra"), false); }
  // Typing the key is not enough; it is leaving the key edit that looks the record up and opens
  // it.
  void Abre(TfrmModeloCadastro* form, const QString& chave) {
    Type(form->ZQDBEdtBtn1, chave);
    Leave(form->ZQDBEdtBtn1);
  }
  // With no rows the result is an empty list, so a missing record shows up as a failed comparison
  // and not as an access out of range.
  QVariantList Row(const QString& sql) const { return Rows(sql).value(0); }
  // The statements that change a table, as they are sent.
  void Observa(const QString& tabela) {
    // The callback receives each statement's text, and its result decides whether that statement
    // fails. Returning false throughout makes this a pure observer. The match is a case-sensitive
    // prefix, so a DELETE is not recorded, and a table whose name merely begins with the given one
    // would be.
    sql::InjetarFalha([this, tabela](const QString& s) {
      if (s.startsWith(QLatin1String("UPDATE ") + tabela) || s.startsWith(QLatin1String("INSERT INTO ") + tabela))
        escritas << s;
      return false;
    });
  }
  // Grows from the call to Observa onwards and is not emptied between steps, so an empty list at
  // the end covers all the saves made since then.
  QStringList escritas;
};

}  // namespace

// The two workstations change different columns of the same row, one the name and the other the
// flag. That still counts as a conflict: the save asks instead of merging.
TEST_F(RegrasDeGravacao, ARecordChangedByAnotherWorkstationIsNotOverwrittenAndCanBeReloaded) {
  Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CARDIOLOGIA', 'T')"));
  auto* form = Open<TfrmCadEspecialidade>();
  Abre(form, QStringLiteral("1"));
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  // The other workstation renames it; this one deactivates it.
  Exec(outra(), QStringLiteral("UPDATE GLO_ESPECIALIDADES SET NM_ESPECIALIDADE = 'CARDIOLOGIA CLÍNICA' "
                               "WHERE CD_ESPECIALIDADE = 1"));
  Click(form->chkAtivo);
  // The answer has to be queued before the click, because the question is raised and answered
  // while the click is being handled.
  dialogs.Answer(DlgButton::No);
  Click(form->BitBtn1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Confirmation);
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("alterado por outra estação de trabalho")));
  const QString sql = QStringLiteral("SELECT NM_ESPECIALIDADE, FL_ATIVO FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE = 1");
  // The name is the other workstation's and the flag is still 'T', so no part of this form's save
  // reached the row.
  EXPECT_EQ(Row(sql), (QVariantList{QStringLiteral("CARDIOLOGIA CLÍNICA"), QStringLiteral("T")}));
  // Kept: the typing, the state.
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_FALSE(form->chkAtivo->isChecked());

  // Reloaded: the other's name shows; deactivated again, the save goes through.
  dialogs.Answer(DlgButton::Yes);
  // The form still holds the values it read at opening, so the same save meets the same conflict
  // and asks again. This time the answer is Yes.
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 2);
  EXPECT_EQ(form->ZQDBEdit1->Value(), QStringLiteral("CARDIOLOGIA CLÍNICA"));
  // Reloading drops what was typed: the box is checked again, as stored, and the form counts as
  // unchanged. The deactivation must be repeated by hand.
  EXPECT_TRUE(form->chkAtivo->isChecked());
  EXPECT_FALSE(form->HaAlteracoes());
  Click(form->chkAtivo);
  Click(form->BitBtn1);
  // The count stays at 2 because the reload renewed the values the save compares with, so the row
  // no longer looks changed by someone else.
  EXPECT_EQ(dialogs.Count(), 2) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(sql), (QVariantList{QStringLiteral("CARDIOLOGIA CLÍNICA"), QStringLiteral("F")}));

  // Opened and saved without a change: nothing is written, nothing asked.
  Observa(QStringLiteral("GLO_ESPECIALIDADES"));
  // Recording starts just before this reopening, so the earlier save, which did write, is not in
  // the list.
  Abre(form, QStringLiteral("1"));
  Click(form->BitBtn1);
  EXPECT_TRUE(escritas.isEmpty()) << escritas.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(dialogs.Count(), 2);
}

// Showing a stored value in the drop-down must not count as editing it. Otherwise opening and
// saving a holiday would quietly replace the stored text with the text of the list.
TEST_F(RegrasDeGravacao, ADropDownKeepsAStoredValueItCannotShowOrThatCarriesBlanks) {
  Exec(db(), QStringLiteral("INSERT INTO GLO_FERIADO (CD_FERIADO, DT_FERIADO, NM_FERIADO, TP_FERIADO) VALUES "
                            "(1, '01.01.2027', 'ANO NOVO', 'FERIADO NACIONAL  ')"));
  Exec(db(), QStringLiteral("INSERT INTO GLO_FERIADO (CD_FERIADO, DT_FERIADO, NM_FERIADO, TP_FERIADO) VALUES "
                            "(2, '02.01.2027', 'EMENDA', 'PONTO FACULTATIVO')"));
  auto* form = Open<TfrmCadFeriados>();
  auto* tipo = form->findChild<TZQDBComboBox*>();
  ASSERT_NE(tipo, nullptr);
  // The first row is stored with two trailing blanks and shown without them, yet must keep both.
  // The second is shown and kept exactly as stored.
  const struct {
    const char* chave;
    const char* mostrado;
    const char* gravado;
  } casos[] = {{"1", "FERIADO NACIONAL", "FERIADO NACIONAL  |"}, {"2", "PONTO FACULTATIVO", "PONTO FACULTATIVO|"}};
  Observa(QStringLiteral("GLO_FERIADO"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chave);
    Abre(form, QString::fromLatin1(c.chave));
    EXPECT_EQ(tipo->currentText(), QString::fromLatin1(c.mostrado));
    EXPECT_FALSE(form->HaAlteracoes());
    Click(form->BitBtn1);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    // The '|' appended in the query marks where the value ends: 'FERIADO NACIONAL' with its two
    // blanks reads back as "FERIADO NACIONAL  |", and a trimmed value would lack the gap.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT TP_FERIADO || '|' FROM GLO_FERIADO WHERE CD_FERIADO = %1")
                               .arg(QLatin1String(c.chave)))
                  .toString(),
              QString::fromLatin1(c.gravado));
  }
  EXPECT_TRUE(escritas.isEmpty()) << escritas.join(QLatin1Char('\n')).toStdString();

  // A choice is written.
  Abre(form, QStringLiteral("2"));
  // findText gives -1 when the text is not in the list, which would clear the selection, so the
  // check below also depends on this item being offered.
  tipo->setCurrentIndex(tipo->findText(QStringLiteral("FERIADO MUNICIPAL")));
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT TP_FERIADO FROM GLO_FERIADO WHERE CD_FERIADO = 2")).toString(),
            QStringLiteral("FERIADO MUNICIPAL"));
}

// The limit is kept in two places: the edit cuts what is typed, and the save refuses a longer
// value that did not come through the edit.
TEST_F(RegrasDeGravacao, TextTakesNoMoreThanItsColumnAndATooLongValueNamesItsField) {
  auto* form = Open<TfrmCadEspecialidade>();
  PressEnter(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(form->ZQDBEdit1->LimiteDeCaracteres(), 60);
  // 70 characters are typed and 60 remain: the excess is dropped at the edit, with no need for a
  // save.
  Type(form->ZQDBEdit1, QString(70, QLatin1Char('A')));
  EXPECT_EQ(form->ZQDBEdit1->Value().size(), 60);

  // A value set some other way reaches the save: refused naming the field, which gets the focus.
  form->ZQDataSet1->FieldByName(QStringLiteral("NM_ESPECIALIDADE"))->SetAsString(QString(61, QLatin1Char('B')));
  // Focus is moved off the name edit first, so finding it there after the refusal proves that the
  // save put it there.
  Focus(form->chkAtivo);
  Click(form->BitBtn1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.contains(
      QStringLiteral("\"%1\" aceita no máximo 60 caracteres").arg(form->ZQDBEdit1->CaptionForMessages())))
      << dialogs.Last().text.toStdString();
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_ESPECIALIDADES")).toInt(), 0);
}

// The form's own check finds the code free, and then the unique rule in the database refuses the
// write. The user must get the screen's sentence for that too, not the driver's.
TEST_F(RegrasDeGravacao, TwoWorkstationsSavingTheSameIbgeCodeGetTheScreensMessage) {
  auto* form = Open<TfrmCadCidades>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("MORRETES"));
  Type(form->edtIBGE, QStringLiteral("4116208"));
  form->cbUF->setCurrentIndex(form->cbUF->findText(QStringLiteral("PR")));
  // The other workstation saves the same code after this one's check and before its write.
  bool feito = false;
  // The callback runs before the statement it is given is executed, which opens the gap needed:
  // the other row is stored first, and then the form's INSERT meets it.
  sql::InjetarFalha([&](const QString& s) {
    if (!feito && s.startsWith(QLatin1String("INSERT INTO CEP"))) {
      // Set before the Exec, whose statement begins with the same prefix: should it come through
      // this callback as well, it would not insert a second time.
      feito = true;
      Exec(outra(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (50, 'OUTRA', '4116208', 'PR')"));
    }
    return false;
  });
  Click(form->BitBtn1);
  // Shows that the form did get as far as its INSERT. A refusal by the earlier check would leave
  // this false.
  EXPECT_TRUE(feito);
  EXPECT_EQ(dialogs.Texts(), QStringList{kMsgIBGE});
  EXPECT_EQ(Focused(), form->edtIBGE);
  // The one row left is the other workstation's; the form's insert was refused.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP WHERE CODMUNICIPIO = '4116208'")).toInt(), 1);
}

TEST_F(RegrasDeGravacao, DeletingACityInUseSaysWhereInPortuguese) {
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')"));
  // This company points at city 1, and that reference is what makes the database refuse the
  // delete.
  Exec(db(), QStringLiteral("INSERT INTO EST_EMPRESA_EMPRESTIMO (CD_EMPRESA, NM_EMPRESA, CD_CIDADE) VALUES (1, 'CLÍNICA', 1)"));
  auto* form = Open<TfrmCadCidades>();
  Abre(form, QStringLiteral("1"));
  // Answers the confirmation. The second dialog is the refusal, hence the count of 2 with the text
  // looked for in the last one.
  dialogs.Answer(DlgButton::Yes);
  Click(form->BitBtn2);
  ASSERT_EQ(dialogs.Count(), 2);
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("está em uso na tabela EST_EMPRESA_EMPRESTIMO")))
      << dialogs.Last().text.toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP")).toInt(), 1);
}

TEST_F(RegrasDeGravacao, AnAlwaysCheckRunsOnSaveWhenTheExitSkippedIt) {
  // Stored with punctuation while the test types bare digits: 60.409.075/0001-52 and
  // 60409075000152 must be recognised as the same number.
  Exec(db(), QStringLiteral("INSERT INTO EST_FABRICANTE (CD_FABRICANTE, NM_FABRICANTE, CNPJ) "
                            "VALUES (1, 'LABORATÓRIO A', '60.409.075/0001-52')"));
  auto* form = Open<TfrmCadFabricante>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("LABORATÓRIO B"));
  Type(form->edtCNPJ, QStringLiteral("60409075000152"));
  Focus(form->btnFechar);  // an exit towards "Fechar" is not checked
  EXPECT_EQ(dialogs.Count(), 0);
  // Called directly and not clicked, so focus is still on btnFechar when the save starts, and the
  // move to edtCNPJ is the save's doing.
  form->BitBtn1Click();
  Settle();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("CNPJ existente!"));
  EXPECT_EQ(Focused(), form->edtCNPJ);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM EST_FABRICANTE")).toInt(), 1);
}

// Each probe of the screens made to fail: the action is refused with one message saying so,
// and nothing is written.
TEST_F(RegrasDeGravacao, AProbeThatCannotRunRefusesWithOneMessageAndWritesNothing) {
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')"));
  Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CARDIOLOGIA', 'T')"));
  // One case is a fresh form, steps that bring it up to the action, the text that marks the
  // statement to fail, the action, and the message expected. The fault is in place during the
  // action alone.
  struct Caso {
    const char* nome;
    std::function<TfrmModeloCadastro*()> cria;
    std::function<void(TfrmModeloCadastro*)> prepara;  // up to the action, before the fault
    const char* falha;                                  // statements containing it fail
    std::function<void(TfrmModeloCadastro*)> acao;
    const char* mensagem;
    const char* contagem;                               // a count that must not change
  };
  const auto grava = [](TfrmModeloCadastro* f) { f->BitBtn1Click(); };
  // Enter on the empty key edit starts a new record. It serves as preparation in most cases and as
  // the action itself in "chave nova", where drawing the key is what fails.
  const auto nova = [](TfrmModeloCadastro* f) { PressEnter(f->ZQDBEdtBtn1); };
  const QList<Caso> casos = {
      {"data do feriado", [] { return new TfrmCadFeriados; },
       [&](TfrmModeloCadastro* f) {
         nova(f);
         Type(f->ZQDBEdit1, QStringLiteral("25122026"));
       },
       "DT_FERIADO = '", grava, "Não foi possível verificar a data do feriado: falha simulada",
       "SELECT COUNT(*) FROM GLO_FERIADO"},
      {"código no IBGE", [] { return new TfrmCadCidades; },
       [&](TfrmModeloCadastro* f) {
         nova(f);
         Type(f->ZQDBEdit1, QStringLiteral("MORRETES"));
         auto* c = static_cast<TfrmCadCidades*>(f);
         // The seeded city has 4106902, so this code is free and a refusal can come from the
         // failed check alone.
         Type(c->edtIBGE, QStringLiteral("4116208"));
       },
       "CODMUNICIPIO = :CODMUNICIPIO", grava, "Não foi possível verificar o código no IBGE: falha simulada",
       "SELECT COUNT(*) FROM CEP"},
      {"CNPJ do fabricante", [] { return new TfrmCadFabricante; },
       [&](TfrmModeloCadastro* f) {
         nova(f);
         Type(f->ZQDBEdit1, QStringLiteral("LABORATÓRIO C"));
         Type(static_cast<TfrmCadFabricante*>(f)->edtCNPJ, QStringLiteral("03560714000142"));
       },
       "FROM EST_FABRICANTE WHERE CD_FABRICANTE <>", grava,
       "Não foi possível verificar o CNPJ do fabricante: falha simulada", "SELECT COUNT(*) FROM EST_FABRICANTE"},
      {"cidade do lookup", [] { return new TfrmCadEmpresaEmprestimo; },
       [&](TfrmModeloCadastro* f) {
         nova(f);
         Type(f->ZQDBEdit1, QStringLiteral("HOSPITAL VIZINHO"));
         // City 1 exists, so with a working query this lookup would be accepted.
         Type(static_cast<TfrmCadEmpresaEmprestimo*>(f)->lkpCidade, QStringLiteral("1"));
       },
       "FROM CEP WHERE COD", grava, "Não foi possível verificar o campo \"Cidade\": falha simulada",
       "SELECT COUNT(*) FROM EST_EMPRESA_EMPRESTIMO"},
      {"abertura do registro", [] { return new TfrmCadEspecialidade; }, [](TfrmModeloCadastro*) {},
       "FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE = :",
       [&](TfrmModeloCadastro* f) {
         Type(f->ZQDBEdtBtn1, QStringLiteral("1"));
         Leave(f->ZQDBEdtBtn1);
       },
       "Não foi possível verificar se o registro 1 existe: falha simulada", "SELECT COUNT(*) FROM GLO_ESPECIALIDADES"},
      {"chave nova", [] { return new TfrmCadEspecialidade; }, [](TfrmModeloCadastro*) {}, "SELECT GEN_ID(", nova,
       "Não foi possível gerar o código do novo registro", "SELECT COUNT(*) FROM GLO_ESPECIALIDADES"},
      {"pesquisa", [] { return new TfrmCadEspecialidade; }, [](TfrmModeloCadastro*) {}, "SELECT * FROM GLO_ESPECIALIDADES",
       [&](TfrmModeloCadastro* f) {
         // The search window still opens when its query fails. The handler is queued before F6 and
         // rejects the window, so that the key press can return with nothing chosen.
         modal.Expect([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
         PressF6(f->ZQDBEdtBtn1);
       },
       "Não foi possível pesquisar", "SELECT COUNT(*) FROM GLO_ESPECIALIDADES"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TfrmModeloCadastro* form = Keep(c.cria());
    Show(form);
    Settle();
    c.prepara(form);
    // Counted after the preparation, so the comparison below measures what the action alone wrote.
    const int antes = Scalar(db(), QString::fromLatin1(c.contagem)).toInt();
    // Messages raised while preparing must not count towards the single one expected from the
    // action.
    dialogs.Clear();
    const QString falha = QString::fromLatin1(c.falha);
    sql::InjetarFalha([falha](const QString& s) { return s.contains(falha); });
    c.acao(form);
    Settle();
    // Lifted before the checks, so that their own queries, and the closing of the form, run
    // without the fault.
    sql::RemoverFalha();
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.Last().text.contains(QString::fromUtf8(c.mensagem))) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Scalar(db(), QString::fromLatin1(c.contagem)).toInt(), antes);
    // A refused action must not leave a record in browse state, as if it had been opened or saved.
    EXPECT_NE(form->ZQDataSet1->State(), TDataSetState::dsBrowse);
    // The record may still be in insertion with typed values, and closing the form in that state
    // could raise a question that nobody here answers.
    form->ZQDataSet1->Close();  // closes without asking
    form->close();
    Settle();
  }
}

TEST_F(RegrasDeGravacao, SearchesIgnoreAccentsAndCaseAndShowFlagsInWords) {
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (2, 'SÃO PAULO', '3550308', 'SP')"));
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (3, 'SANTOS', '3548500', 'SP')"));
  auto* form = Open<TfrmCadCidades>();
  // Each text must find SÃO PAULO alone: "SAO" matches it without the accent, while SANTOS differs
  // at the third letter.
  for (const char* texto : {"SAO", "sao p", "Sao"}) {
    int rows = 0;
    // Queued before F6, because the search runs inside the key press. That is also when rows is
    // filled, so both calls belong to the same pass of the loop.
    PickInSearch(QString::fromUtf8(texto), 0, &rows);
    PressF6(form->ZQDBEdtBtn1);
    EXPECT_EQ(rows, 1) << texto;
    EXPECT_EQ(form->ZQDBEdit1->Value(), QStringLiteral("SÃO PAULO"));
    form->LimpaCadastro();
    Settle();
  }
  // A "T"/"F" column reads "Sim"/"Não".
  TZQSearch busca;
  busca.Setup(QStringLiteral("SELECT COD, CIDADE, FL_ATIVO FROM CEP"), {QStringLiteral("COD"), QStringLiteral("CIDADE"),
              QStringLiteral("FL_ATIVO")}, {QStringLiteral("Código"), QStringLiteral("Cidade"), QStringLiteral("Ativo")},
              QStringLiteral("CIDADE"), QStringLiteral("COD"));
  TZQSearchDialog dlg(busca);
  ASSERT_EQ(dlg.RowCount(), 2);
  // Column 2 is FL_ATIVO, third in the list given to Setup. The INSERTs above leave it out, so the
  // 'T' behind "Sim" comes from the schema.
  EXPECT_EQ(dlg.Grid()->item(0, 2)->text(), QStringLiteral("Sim"));
}

namespace {
// A screen whose save writes a row of its own after the record, and can refuse the save there.
class EspecialidadeComGancho : public TfrmCadEspecialidade {
 public:
  // Switched off between two saves of the same form, so the second differs from the first in the
  // hook's answer alone.
  bool recusa = true;

 protected:
  // The extra row is inserted before the refusal, so a rollback has two writes to undo: the
  // record's and the hook's own. Returning false refuses the save, and the message for it is the
  // hook's to give.
  bool executeAfterSave() override {
    if (!ExecQuery(QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (99, 'DO GANCHO', 'T')"))) return false;
    if (recusa) MsgWarning(QStringLiteral("Recusada pela tela"), this);
    return !recusa;
  }
};
}  // namespace

// A hook that refuses after the row was written: nothing stays written, the form is as the
// user left it, and the next save writes from there (a new row inserted, a row edited over
// the values read when it was opened).
TEST_F(RegrasDeGravacao, ASaveHookThatRefusesRollsBackAndKeepsTheFormAsItWas) {
  Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CARDIOLOGIA', 'T')"));
  const QString linhas = QStringLiteral("SELECT CD_ESPECIALIDADE, NM_ESPECIALIDADE FROM GLO_ESPECIALIDADES ORDER BY 1");
  auto* form = Open<EspecialidadeComGancho>();
  struct Caso {
    const char* nome;
    QString chave;  // empty: a new row
    TDataSetState estado;
    QList<QVariantList> gravadas;
  };
  // The new row is expected under key 2 and the edited one stays under key 1. Row 99 appears in
  // both lists because the accepted save keeps the hook's insert.
  const QList<Caso> casos = {
      {"a new row", {}, TDataSetState::dsInsert,
       {{1, QStringLiteral("CARDIOLOGIA")}, {2, QStringLiteral("ORTOPEDIA")}, {99, QStringLiteral("DO GANCHO")}}},
      {"an existing row", QStringLiteral("1"), TDataSetState::dsEdit,
       {{1, QStringLiteral("ORTOPEDIA")}, {99, QStringLiteral("DO GANCHO")}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts the table back to the single row 1, CARDIOLOGIA, since the previous case ended with an
    // accepted save. The UPDATE needs no condition because one row is left.
    Exec(db(), QStringLiteral("DELETE FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE <> 1"));
    Exec(db(), QStringLiteral("UPDATE GLO_ESPECIALIDADES SET NM_ESPECIALIDADE = 'CARDIOLOGIA'"));
    const QList<QVariantList> antes = Rows(linhas);
    if (c.chave.isEmpty()) PressEnter(form->ZQDBEdtBtn1);
    else Abre(form, c.chave);
    Settle();
    ASSERT_EQ(form->ZQDataSet1->State(), c.estado);
    // Remembered to show that the refused save leaves the same key on the form.
    const QString chave = form->ZQDBEdtBtn1->Value();
    Type(form->ZQDBEdit1, QStringLiteral("ORTOPEDIA"));
    form->recusa = true;
    dialogs.Clear();
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Recusada pela tela")}) << "the base adds no message";
    // Neither ORTOPEDIA nor row 99 is there: the record and the hook's insert were undone
    // together.
    EXPECT_EQ(Rows(linhas), antes);
    EXPECT_EQ(form->ZQDataSet1->State(), c.estado);
    EXPECT_EQ(form->ZQDBEdtBtn1->Value(), chave);
    EXPECT_EQ(form->ZQDBEdit1->Value(), QStringLiteral("ORTOPEDIA"));
    // The typing still counts as unsaved. Had the refused save marked it as stored, the next one
    // would find nothing to write.
    EXPECT_TRUE(form->HaAlteracoes());

    form->recusa = false;
    dialogs.Clear();
    // Nothing is retyped. An edited row is compared with the values read at opening, CARDIOLOGIA,
    // which the rollback has restored, so no conflict is reported.
    EXPECT_TRUE(form->BitBtn1Click());
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rows(linhas), c.gravadas);
  }
}

// Needs the database alone, with no screens, hence the plainer base.
class MigracaoUnicidade : public DatabaseTest {};

// The unique indexes are first replaced by ordinary ones, or the second city could not be
// inserted.
TEST_F(MigracaoUnicidade, RefusesToRunOverDuplicateRowsNamingThemAndRunsOnceTheyAreRight) {
  // The database as it was before the unique rules, with two cities sharing a code.
  for (const char* s : {"DROP INDEX UX_CEP_CODMUNICIPIO", "CREATE INDEX IX_CEP_CODMUNICIPIO ON CEP (CODMUNICIPIO)",
                        "DROP INDEX UX_GLO_FERIADO_DT", "CREATE INDEX IX_GLO_FERIADO_DT ON GLO_FERIADO (DT_FERIADO)"})
    Exec(db(), QString::fromLatin1(s));
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')"));
  // The code ends in a blank, and the script must still count it as equal to '4106902' and list
  // both cities under one code.
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (2, 'CURITYBA', '4106902 ', 'PR')"));
  QFile f(QStringLiteral(":/schema/migrations/066_unicidade_cidades_feriados.sql"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString script = QString::fromUtf8(f.readAll());
  // Gives no row while the index does not exist, which Scalar returns as an invalid value, and 1
  // once it exists and is unique.
  const QString unico = QStringLiteral("SELECT RDB$UNIQUE_FLAG FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UX_CEP_CODMUNICIPIO'");

  QString error;
  EXPECT_FALSE(schema::RunScript(db(), script, QStringLiteral("066"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Há cidades com o mesmo código no IBGE"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("4106902 (cidades 1, 2)"))) << error.toStdString();
  EXPECT_FALSE(Scalar(db(), unico).isValid());
  // Both cities are still there: the script reports duplicates and leaves it to a person to decide
  // which row is right.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP")).toInt(), 2);

  Exec(db(), QStringLiteral("UPDATE CEP SET CODMUNICIPIO = '4106903' WHERE COD = 2"));
  // The same script runs again from its beginning, so the refused run must have left nothing
  // behind that would stop it.
  EXPECT_TRUE(schema::RunScript(db(), script, QStringLiteral("066"), &error)) << error.toStdString();
  EXPECT_EQ(Scalar(db(), unico).toInt(), 1);
}
