// Fees, exams and standard diagnoses, and the billing screens created by name.
#include "FaturamentoTeste.h"
#include "billing/uCadDiagnosticoPadrao.h"
#include "billing/uCadExames.h"
#include "billing/uCadTaxaSadtHospital.h"
#include "billing/uCadTaxasInternamento.h"
#include "billing/uModeloFormFaturamento.h"
#include "billing/ZQTelasFaturamento.h"

#include <QTextBlock>
#include <QTextList>

using namespace zq;
using namespace zq::test;

namespace {

// Drives the billing registration screens the way a user would, by typing, leaving fields and
// clicking, and then reads the stored rows back with SQL. A test opens its screen through Abre and
// stops on an ASSERT if the record did not reach the expected dataset state, because the later
// steps build on it. Messages shown on the way collect in dialogs, so a count or text list covers
// what has happened since the last Clear. A reaction to a modal window goes to modal.Expect before
// the action that opens the window.
QString S(const char* s) { return QString::fromUtf8(s); }

class Cadastros : public FaturamentoTeste {
 protected:
  // T needs a constructor callable without arguments. The form is handed to Keep before it is
  // shown, and Settle runs before the caller gets the pointer, so a test starts on a screen that
  // is already open.
  template <class T>
  T* Abre() {
    T* f = Keep(new T);
    Show(f);
    Settle();
    return f;
  }
};

TEST_F(Cadastros, ANewFeeStartsTodayAsAGeneralFeeAndTheSearchDecodesTheUse) {
  auto* f = Abre<TfrmCadTaxaSadtHospital>();
  // Enter in the empty code field is what starts a new record; the defaults checked below exist
  // only in that insert state.
  PressEnter(f->ZQDBEdtBtn1);
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(f->edtDtCadastro->Value(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  EXPECT_EQ(f->cbxTipo->currentText(), QStringLiteral("Taxa"));
  EXPECT_EQ(f->cbxUso->currentText(), QStringLiteral("Geral"));
  Type(f->ZQDBEdit1, S("TAXA DE SALA 10% \"A\""));
  // One choice has two forms here: index 2 is stored as P in TP_USO_TAXA_SADT, and the search at
  // the end shows the same row as "P. Atend.".
  f->cbxUso->setCurrentIndex(2);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT NM_TAXA_SADT, TP_USO_TAXA_SADT FROM H_TAXA_SADT")),
            (QVariantList{S("TAXA DE SALA 10% \"A\""), QStringLiteral("P")}));
  TZQSearch::Rows rows;
  QString erro;
  ASSERT_TRUE(f->ZQSearch1->Search(QString(), QStringLiteral("NM_TAXA_SADT"), &rows, &erro)) << erro.toStdString();
  ASSERT_EQ(rows.rows.size(), 1);
  // The column is found by its name, so the check doesn't depend on the order in which the search
  // returns its fields.
  EXPECT_EQ(rows.rows[0][rows.fields.indexOf(QStringLiteral("USO"))], QStringLiteral("P. Atend."));
}

TEST_F(Cadastros, AnInpatientFeeTakesAValueAndAnActivePlanOnly) {
  // Plan 7 leaves ATIVO out and is accepted further down, while plan 8 has 'F' and is refused: a
  // plan without an explicit value counts as active.
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO) VALUES (7, 'PLANO')"));
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, ATIVO) VALUES (8, 'ANTIGO', 'F')"));
  auto* f = Abre<TfrmCadTaxasInternamento>();
  PressEnter(f->ZQDBEdtBtn1);
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  Type(f->ZQDBEdit1, QStringLiteral("TAXA DE ADMISSÃO"));
  Type(f->edtValor, QStringLiteral("12,50"));
  Type(f->lkpConvenio, QStringLiteral("8"));
  // Leaving the lookup triggers the check. The refusal also brings the focus back to the lookup,
  // which the focus check below confirms.
  Leave(f->lkpConvenio);
  EXPECT_EQ(dialogs.Texts(), QStringList{S("O convênio informado encontra-se desativado, verifique!")});
  EXPECT_EQ(Focused(), f->lkpConvenio);
  Type(f->lkpConvenio, QStringLiteral("7"));
  Click(f->BitBtn1);
  // Still the one message from plan 8, so neither plan 7 nor the save added another.
  EXPECT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT NM_TAXA, VL_TAXA, CD_CONVENIO FROM INT_TAXAS_INTERNAMENTO")),
            (QVariantList{S("TAXA DE ADMISSÃO"), 12.5, 7}));
}

TEST_F(Cadastros, AnExamOfTheCatalogueGetsItsSettingsUnderItsCodeAndOthersAreRefused) {
  // Exam 120 exists in the catalogue table EXAME but not yet in LAU_EXAMES. That is why picking it
  // gives an insert with code and name already filled, not an edit.
  Exec(db(), QStringLiteral("INSERT INTO EXAME (CODIGO, DESCRICAO) VALUES (120, 'HEMOGRAMA')"));
  Exec(db(), QStringLiteral("INSERT INTO LAU_AREA_EXAME (CD_AREA, NM_AREA, FL_ATIVO) VALUES (1, 'LABORATORIO', 'F')"));
  auto* f = Abre<TfrmCadExames>();
  // The pick, the first row found for HEMO, is arranged before F6 because the search has to be
  // answered while it is open.
  PickInSearch(QStringLiteral("HEMO"), 0);
  PressF6(f->ZQDBEdtBtn1);
  Settle();
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(f->ZQDBEdtBtn1->Value(), QStringLiteral("120"));
  EXPECT_EQ(f->ZQDBEdit1->Value(), QStringLiteral("HEMOGRAMA"));
  Type(f->lkpArea, QStringLiteral("1"));
  Leave(f->lkpArea);
  EXPECT_EQ(dialogs.Texts(), QStringList{S("Esta área de atuação está desativada, verifique!")});
  // The refused area is emptied before saving; the save then succeeds, so an exam may be stored
  // without an area.
  Type(f->lkpArea, QString());
  Click(f->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NM_EXAME FROM LAU_EXAMES WHERE CD_EXAME = 120")), QStringLiteral("HEMOGRAMA"));

  // Without this the refusal of the area would still be in the list and the comparison for exam
  // 121 would fail.
  dialogs.Clear();
  Type(f->ZQDBEdtBtn1, QStringLiteral("121"));
  Leave(f->ZQDBEdtBtn1);
  Type(f->ZQDBEdit1, QStringLiteral("SEM CATALOGO"));
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Texts(), QStringList{S("O exame informado não existe no catálogo de exames, verifique!")});
  // The single row is exam 120 saved above; 121 left nothing behind.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LAU_EXAMES")), 1);
}

// The edit button of a lookup opens its register modally: on the lookup's record when it holds
// a code, on a new record when it is empty; afterwards the area and diagnosis lookups show
// their records as saved there.
TEST_F(Cadastros, AnExamLookupsEditButtonOpensItsRegisterAndTheLookupShowsWhatWasSaved) {
  Exec(db(), QStringLiteral("INSERT INTO EXAME (CODIGO, DESCRICAO) VALUES (120, 'HEMOGRAMA')"));
  Exec(db(), QStringLiteral("INSERT INTO LAU_AREA_EXAME (CD_AREA, NM_AREA) VALUES (7, 'HEMATOLOGIA')"));
  Exec(db(), QStringLiteral("INSERT INTO LAU_EXAMES_DIAGNOSTICO (CD_DIAGNOSTICO, NM_DIAGNOSTICO) VALUES (8, 'NORMAL')"));
  auto* f = Abre<TfrmCadExames>();
  Type(f->ZQDBEdtBtn1, QStringLiteral("120"));
  Leave(f->ZQDBEdtBtn1);
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  // Pairs a lookup with the table, key column and name column behind it, so the same steps run for
  // the area and for the diagnosis.
  const struct {
    TZQLockup* lookup;
    const char* codigo;
    const char* tabela;
    const char* chave;
    const char* nome;
  } casos[] = {
      {f->lkpArea, "7", "LAU_AREA_EXAME", "CD_AREA", "NM_AREA"},
      {f->lkpDiagnostico, "8", "LAU_EXAMES_DIAGNOSTICO", "CD_DIAGNOSTICO", "NM_DIAGNOSTICO"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tabela);
    // On the lookup's record: renamed there, shown renamed here.
    Type(c.lookup, QLatin1String(c.codigo));
    Leave(c.lookup);
    // Registered before ClickButtonEdit because the register opens modally inside that call. A
    // failed ASSERT in here leaves the lambda only; the checks after the click still run.
    modal.Expect([this](QWidget* w) {
      auto* cadastro = qobject_cast<TfrmModeloCadastro*>(w);
      ASSERT_NE(cadastro, nullptr);
      EXPECT_EQ(cadastro->ZQDataSet1->State(), TDataSetState::dsEdit);
      Type(cadastro->ZQDBEdit1, QStringLiteral("REGISTRO CORRIGIDO"));
      Click(cadastro->BitBtn1);
    });
    c.lookup->ClickButtonEdit();
    Settle();
    // Table and column names cannot be bound as SQL parameters, so the statement is put together
    // from the case. For the area it becomes SELECT NM_AREA FROM LAU_AREA_EXAME WHERE CD_AREA = 7.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                               .arg(QLatin1String(c.nome), QLatin1String(c.tabela), QLatin1String(c.chave), QLatin1String(c.codigo)))
                  .toString(),
              QStringLiteral("REGISTRO CORRIGIDO"));
    EXPECT_EQ(c.lookup->text(), QLatin1String(c.codigo));
    // The code stays the same while the name is new, which shows that the lookup read its record
    // again after the register closed.
    EXPECT_EQ(c.lookup->GetResultValue(QLatin1String(c.nome)).toString(), QStringLiteral("REGISTRO CORRIGIDO"));

    // Empty: the register opens on a new record.
    Type(c.lookup, QString());
    modal.Expect([](QWidget* w) {
      auto* cadastro = qobject_cast<TfrmModeloCadastro*>(w);
      ASSERT_NE(cadastro, nullptr);
      EXPECT_EQ(cadastro->ZQDataSet1->State(), TDataSetState::dsInsert);
      // Closed with nothing typed, which must not raise a message: the count after the loop
      // expects none.
      cadastro->close();
    });
    c.lookup->ClickButtonEdit();
    Settle();
  }
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Cadastros, TheStandardDiagnosisComesBackExactlyAsSaved) {
  auto* f = Abre<TfrmCadDiagnosticoPadrao>();
  PressEnter(f->ZQDBEdtBtn1);
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(f->cbxTamanho->currentText(), QStringLiteral("10"));
  EXPECT_FALSE(f->btnNegrito->isChecked());
  // Kept because the second form has to find this record again by its code.
  const int codigo = f->ZQDBEdtBtn1->Value().toInt();
  Type(f->ZQDBEdit1, QStringLiteral("LAUDO"));

  // "Normal" typed, then the word "bold" selected and made bold; a list with accents.
  QTextCursor c = f->edtTexto->textCursor();
  c.insertText(QStringLiteral("normal bold"));
  // The cursor stands after the inserted text, so four characters to the left with the anchor kept
  // select exactly "bold".
  c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 4);
  // textCursor() returns a copy; the selection reaches the editor, and so the bold button, only
  // through setTextCursor.
  f->edtTexto->setTextCursor(c);
  f->btnNegrito->click();
  // A new copy is taken after the click, and moving it to the end drops the selection. Otherwise
  // insertBlock would replace the word just made bold.
  c = f->edtTexto->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertBlock();
  c.createList(QTextListFormat::ListDisc);
  c.insertText(S("coração ç ã é"));
  // Taken before the save, as the reference for what the second form must show.
  const QString html = f->edtTexto->toHtml();
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The first form is closed and another one opened, so the text compared below comes from the
  // database and not from the same editor.
  f->close();
  Settle();

  auto* g = Abre<TfrmCadDiagnosticoPadrao>();
  Type(g->ZQDBEdtBtn1, QString::number(codigo));
  Leave(g->ZQDBEdtBtn1);
  EXPECT_EQ(g->edtTexto->toHtml(), html);
  QTextDocument* d = g->edtTexto->document();
  QTextBlock b = d->begin();
  EXPECT_EQ(b.text(), QStringLiteral("normal bold"));
  bool negritoSoNaPalavra = true;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment fr = it.fragment();
    const bool negrito = fr.charFormat().fontWeight() >= QFont::Bold;
    // Bold and the text "bold" must go together: "normal " is neither and "bold" is both, so
    // neither fragment clears the flag. A bold "normal " would.
    if (negrito != (fr.text() == QStringLiteral("bold"))) negritoSoNaPalavra = false;
  }
  EXPECT_TRUE(negritoSoNaPalavra);
  b = b.next();
  EXPECT_EQ(b.text(), S("coração ç ã é"));
  ASSERT_TRUE(b.textList());
  EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
  // Opened and saved without a change: nothing is written.
  EXPECT_FALSE(g->HaAlteracoes());
}

TEST_F(Cadastros, TheBaseFormResolvesAPlansTableAndItsIndexUnit) {
  Exec(db(), QStringLiteral("UPDATE FAT_CONF_TABELAS SET NM_INDICE = 'CH', VL_INDICE = 0.55 WHERE CD_CONF_TABELA = 2"));
  const int plano = 7;
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO) VALUES (7, 'PLANO')"));
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_TABELAS_CONVENIOS VALUES (%1, 2)").arg(plano));
  // Links attendance 900 to plan 7, and the row before links plan 7 to table 2; the first check
  // below follows both steps from 900 to 2.
  Exec(db(), QStringLiteral("INSERT INTO QUELTRAVA_ENTIQUETAS VALUES (900, %1)").arg(plano));
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_TP_QUARTO VALUES (2, 4, 180.5)"));
  // Built on the stack and never shown: these getters need the database but no visible form.
  TfrmModeloFormFaturamento f;
  EXPECT_EQ(f.GetTabelaFaturaProntoAtendimento(900), 2);
  EXPECT_EQ(f.GetDescricaoUNDTabelaConvenio(plano), QStringLiteral("CH"));
  EXPECT_DOUBLE_EQ(f.GetValorUNDTabelaConvenio(plano), 0.55);
  EXPECT_DOUBLE_EQ(f.GetValorDiariaConvenioAposento(2, 4), 180.5);
  // Plan 1007 has no table assigned, and the answer for that is 0.
  EXPECT_EQ(f.GetTabelaFaturaConvenio(plano + 1000), 0);
}

TEST_F(Cadastros, TheRegisteredBillingClassesAreCreatedByName) {
  for (const char* classe : {"TfrmCadTabelaPorte", "TfrmCadTabelaItensMontar", "TfrmCadTaxaSadtHospital",
                             "TfrmCadTaxasInternamento", "TfrmCadExames", "TfrmCadDiagnosticoPadrao"}) {
    SCOPED_TRACE(classe);
    QWidget* w = nullptr;
    // A class that is not registered leaves w null, and the ASSERT below stops the test with the
    // class name from SCOPED_TRACE.
    for (const TZQFabricaTela& t : TelasFaturamento())
      if (QLatin1String(t.Classe) == QLatin1String(classe)) w = Keep(t.Cria(nullptr));
    ASSERT_TRUE(w);
    // className() comes from the meta-object, so this also catches a factory entry that builds a
    // different class than its name says.
    EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QLatin1String(classe));
  }
}

}  // namespace
