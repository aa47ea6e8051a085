// The material form: defaults and normalisation on save, the save checks in their order,
// stock over all sub-stocks for deactivation, barcodes, the reference product, lookups.
#include "ProdutosTeste.h"
#include "data/ZQSql.h"
#include "products/ZQProdutosServices.h"
#include "products/uCadMatMedHospital.h"
#include "products/uCadMaterial.h"
#include "registers/uCadFabricante.h"

#include <QTableWidget>

using namespace zq;
using namespace zq::test;

namespace {

// Drives the material form by typing, leaving fields and clicking, then checks the dialogs raised,
// the focused control and the rows stored. Novo starts a record and notes its number, Preenche
// fills in what a plain save needs, and AbreProduto loads a stored product; the tests then press
// BitBtn1 and read the result back with SQL. They count on two products being there after the base
// SetUp: 1, a material with a barcode, and 2, a medicine. CustoReferencia(true) has to come before
// the form is opened, and dialog answers and modal handlers before the action that needs them.
class Material : public ProdutosTeste {
 protected:
  // Enter on the empty key field makes the form propose a number, kept in codigo so that later
  // queries can find the row. Nothing is in the table yet: until a save succeeds, Produtos still
  // gives 2.
  TfrmCadMaterial* Novo(const QString& barcode = {}) {
    form = Abre<TfrmCadMaterial>(barcode);
    PressEnter(form->ZQDBEdtBtn1);
    codigo = form->ZQDBEdtBtn1->text().toInt();
    return form;
  }
  // Enough for a save only while the reference-cost flag is off; with it on, manufacturer, barcode
  // and reference product are required too and the test has to give them.
  void Preenche(const QString& nome = QStringLiteral("SERINGA 10 ML")) {
    Type(form->ZQDBEdit1, nome);
    Type(form->lkpGrupo, QStringLiteral("1.02"));
    Type(form->lkpUnidade, QStringLiteral("UN"));
    Type(form->edtApresentacao, QStringLiteral("CAIXA COM 100"));
  }
  // Reuses the form already open, so a test that wants a fresh one sets form to nullptr first.
  // Leaving the key field is what loads the product.
  void AbreProduto(int produto) {
    form = form ? form : Abre<TfrmCadMaterial>();
    Type(form->ZQDBEdtBtn1, QString::number(produto));
    Leave(form->ZQDBEdtBtn1);
  }
  // The column list goes into the SELECT as it stands, so it may hold expressions as well as
  // names; the values come back in the same order.
  QVariantList Produto(int produto, const QString& colunas) const {
    return Row(QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODIGO = %2").arg(colunas).arg(produto));
  }
  // Counts the whole table, medicines included: 2 after a refused save, 3 once a new material is
  // stored.
  int Produtos() const { return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(); }
  TfrmCadMaterial* form = nullptr;
  // Set by Novo alone; after AbreProduto it does not hold the number of the opened product.
  int codigo = 0;
};

TEST_F(Material, ANewMaterialIsSavedWithItsDefaults) {
  Novo();
  // The quotes would end an SQL literal early if the name were pasted into the statement, and the
  // accents and the Greek letter must survive both the upper-casing and the storage.
  Preenche(QStringLiteral("Fio 'cirúrgico' 3-0 100% algodão Ωmega"));
  Type(form->mmoObservacao, QStringLiteral("Não usar em 'neonatos'; 50% do lote — 注意"));
  Click(form->BitBtn1);
  ASSERT_EQ(Joined(), QString());
  // The note keeps its case, unlike the name, which is stored in upper case.
  EXPECT_EQ(Produto(codigo, QStringLiteral("OBSERVACAO")).value(0).toString(),
            QStringLiteral("Não usar em 'neonatos'; 50% do lote — 注意"));
  // The IIF folds three checks into one value: 'nulos' comes back only if all three columns are
  // NULL, so an empty string stored in one of them would fail the test.
  EXPECT_EQ(Produto(codigo, QStringLiteral("NOME, TIPOBRAS, GRUPO, UNIDADE, PADRONIZADO, FL_CONTROLE_ESPECIAL, "
                                           "DT_CADASTRO, PRECO_VENDA, PERCENTUAL_VENDA, METODO_CALCULO, "
                                           "IIF(CD_BARCODE IS NULL AND CONTROLADO_PORTARIA IS NULL AND CODDCB IS NULL, "
                                           "'nulos', 'preenchidos')")),
            (QVariantList{QStringLiteral("FIO 'CIRÚRGICO' 3-0 100% ALGODÃO ΩMEGA"), QStringLiteral("MAT"),
                          QStringLiteral("1.02"), QStringLiteral("UN"), QStringLiteral("T"), QStringLiteral("F"),
                          QDate::currentDate(), 1.0, 1.0, QStringLiteral("0"), QStringLiteral("nulos")}));
  // Found again as typed, ignoring case and accents.
  form = Abre<TfrmCadMaterial>();
  int linhas = 0;
  // Set up before F6 because the search runs inside that key press; linhas is filled in meanwhile
  // and read afterwards.
  PickInSearch(QStringLiteral("fio 'CIRURGICO'"), 0, &linhas);
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(linhas, 1);
  EXPECT_EQ(form->ZQDBEdtBtn1->text().toInt(), codigo);
}

// Product 3 shares the word GAZE with active product 1, so the same search must give one row with
// the box clear and two with it checked.
TEST_F(Material, TheSearchListsInactiveProductsOnlyWhenAsked) {
  Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, CONCENTRACAO, FL_ATIVO) VALUES (3, 'GAZE ANTIGA', 'MAT', 'X', 'F')"));
  form = Abre<TfrmCadMaterial>();
  int ativos = 0, todos = 0;
  PickInSearch(QStringLiteral("GAZE"), -1, &ativos);
  PressF6(form->ZQDBEdtBtn1);
  form->chkInativos->setChecked(true);
  PickInSearch(QStringLiteral("GAZE"), -1, &todos);
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(ativos, 1);
  EXPECT_EQ(todos, 2);
}

// Each step mends what the previous save refused, which lets the next save reach the following
// check. The steps therefore build on each other and their order is the order of the checks.
TEST_F(Material, SaveChecksRefuseInTheirOrder) {
  CustoReferencia(true);
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO) VALUES (1, 'PARTICULAR')"));
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, ATIVO) VALUES (2, 'ANTIGO', 'F')"));
  struct Passo {
    std::function<void()> antes;
    const char* texto;
    const char* titulo;
    std::function<QWidget*()> foco;
  };
  Novo();
  Type(form->ZQDBEdit1, QStringLiteral("SERINGA"));
  Type(form->lkpGrupo, QStringLiteral("1.02"));
  const QList<Passo> passos = {
      {[] {}, "É necessário informar a apresentação, verifique!", "Campos obrigatórios!", [this] { return form->edtApresentacao; }},
      {[this] { Type(form->edtApresentacao, QStringLiteral("CAIXA")); }, "Fabricante não informado, verifique!",
       "Dados obrigatórios!", [this] { return form->lkpFabricante; }},
      {[this] { Type(form->lkpFabricante, QStringLiteral("1")); }, "Código de barras não informado, verifique!",
       "Dados obrigatórios!", [this] { return form->edtBarcode; }},
      {[this] { Type(form->edtBarcode, QStringLiteral("7891000100110")); },
       "Produto de referência no Hospital não informado, verifique!", "Dados obrigatórios!",
       [this] { return form->lkpProdutoHosp; }},
      {[this] {
         Type(form->lkpProdutoHosp, QStringLiteral("1"));
         // Leaving the field brings in the data of the reference: the typed group 1.02 becomes
         // 1.01, the presentation CAIXA becomes PACOTE, and the unit, never typed here, becomes
         // UN.
         Leave(form->lkpProdutoHosp);
         // Set on the dataset field, one day ahead, so that the date is the only thing left to
         // refuse; after the loop it is put back to today and the save passes.
         form->ZQDataSet1->FieldByName(QStringLiteral("DT_CADASTRO"))->SetValue(QDate::currentDate().addDays(1));
       },
       "A data do cadastro deve ser menor ou igual a data de hoje, verifique!", "Campos obrigatórios!",
       [this] { return form->edtDataCadastro; }},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.texto);
    p.antes();
    dialogs.Clear();
    Click(form->BitBtn1);
    // Exactly one dialog: the save stops at the first failed check instead of going on to the
    // later ones.
    ASSERT_EQ(dialogs.Count(), 1) << Joined().toStdString();
    EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(p.texto));
    EXPECT_EQ(dialogs.Last().caption, QString::fromUtf8(p.titulo));
    Settle();
    EXPECT_EQ(Focused(), p.foco());
    EXPECT_EQ(Produtos(), 2);
  }
  // The reference gave group, unit and presentation, now read-only.
  EXPECT_EQ(form->lkpGrupo->text(), QStringLiteral("1.01"));
  EXPECT_TRUE(form->lkpGrupo->isReadOnly());
  form->ZQDataSet1->FieldByName(QStringLiteral("DT_CADASTRO"))->SetValue(QDate::currentDate());
  dialogs.Clear();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Produto(codigo, QStringLiteral("GRUPO, UNIDADE, CONCENTRACAO, CD_PRODUTO_HOSP, CD_FABRICANTE")),
            (QVariantList{QStringLiteral("1.01"), QStringLiteral("UN"), QStringLiteral("PACOTE"), 1, 1}));
  // A new product of a reference-cost hospital gets a price row for every active plan.
  EXPECT_EQ(Rows(QStringLiteral("SELECT CD_CONVENIO, METODO_CALCULO, VALOR FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %1")
                     .arg(codigo)),
            (QList<QVariantList>{{1, QStringLiteral("0"), 1.0}}));
}

// The flag is not set here, so the same three fields that the ordered checks demand may stay blank
// and the save still adds a third product.
TEST_F(Material, WithoutTheReferenceCostFlagTheReferenceFieldsAreOffAndNotRequired) {
  Novo();
  EXPECT_FALSE(form->lkpFabricante->isEnabled());
  EXPECT_FALSE(form->edtBarcode->isEnabled());
  EXPECT_FALSE(form->lkpProdutoHosp->isEnabled());
  Preenche();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Produtos(), 3);
}

TEST_F(Material, DeactivationLooksAtTheStockOfEverySubStock) {
  const QDate hoje = QDate::currentDate();
  // The year is taken from this date too, so in January the balance goes to December of the year
  // before. addMonths shortens the day where needed: 31 March gives the last day of February,
  // never a day in March.
  const QDate anterior = hoje.addMonths(-1);
  struct Caso {
    const char* nome;
    std::function<void()> estoque;
    const char* quantidade;  // "" : deactivated
  };
  // The expected amounts are in the form the message shows, with a decimal comma, a dot for
  // thousands and two decimals: 2.5 gives 2,50 and 1234.5 gives 1.234,50.
  const Caso casos[] = {
      {"sem estoque", [] {}, ""},
      {"2,5 num subestoque", [&] { Entrada(1, 2, 2.5); }, "2,50"},
      {"zerado no mês", [&] { Entrada(1, 1, 0); }, ""},
      // No item this month: the opening of the month (last month's closing) counts.
      {"só no mês anterior", [&] { Saldo(1, 1, anterior.year(), anterior.month(), 1234.5); }, "1.234,50"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one database. Stock left by one would count in the next, and a product left
    // inactive would be turned on again, not off, by the click on the box.
    Exec(db(), QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE"));
    Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE"));
    Exec(db(), QStringLiteral("UPDATE PRODUTOS SET FL_ATIVO = 'T'"));
    c.estoque();
    dialogs.Clear();
    form = nullptr;
    AbreProduto(1);
    Click(form->chkAtivo);
    Click(form->BitBtn1);
    const QString q = QString::fromUtf8(c.quantidade);
    EXPECT_EQ(Produto(1, QStringLiteral("FL_ATIVO")).value(0).toString(), q.isEmpty() ? QStringLiteral("F") : QStringLiteral("T"));
    if (!q.isEmpty()) {
      EXPECT_EQ(Joined(),
                QStringLiteral("Este material não pode ser desativado pois possui %1 unidade(s) em estoque, verifique!").arg(q));
      EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
      // The refused save leaves the change pending, so closing asks about it. After a successful
      // deactivation nothing is pending and no answer is queued.
      dialogs.Answer(DlgButton::Yes);  // the unsaved change is dropped
    }
    form->close();
  }
}

TEST_F(Material, AStockCheckThatCannotRunRefusesTheDeactivation) {
  AbreProduto(1);
  Click(form->chkAtivo);
  // Set only after the product is loaded and matched by statement text, so the save fails at the
  // stock query. It is removed before the table is read below. A stock that cannot be read must
  // count as a refusal, not as zero.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("PP_EST_QUANTIDADE_SUBESTOQUES")); });
  Click(form->BitBtn1);
  sql::RemoverFalha();
  EXPECT_TRUE(Joined().startsWith(QStringLiteral("Não foi possível verificar o estoque do produto: "))) << Joined().toStdString();
  EXPECT_EQ(Produto(1, QStringLiteral("FL_ATIVO")).value(0).toString(), QStringLiteral("T"));
}

// Product 2 exists but is a medicine: besides the message, the form must stay out of edit state
// and empty its key, so that a later save cannot touch that row.
TEST_F(Material, AMedicineOpenedHereIsNotEdited) {
  AbreProduto(2);
  EXPECT_EQ(Joined(), QStringLiteral("O este código de produto não refere-se a um MATERIAL, verifique!"));
  EXPECT_NE(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_TRUE(form->ZQDBEdtBtn1->text().isEmpty());
  Settle();
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
}

TEST_F(Material, ABarcodeOfAnotherProductIsRefusedWhenLeftAndAtSave) {
  CustoReferencia(true);
  Novo();
  Type(form->edtBarcode, QStringLiteral("7891000100103"));
  Leave(form->edtBarcode);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O código informado ja está cadastrado para outro item, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Código de barras."));
  Settle();
  EXPECT_EQ(Focused(), form->edtBarcode);
  dialogs.Answer(DlgButton::Yes);
  form->close();
  Settle();
  dialogs.Clear();

  // The constructor's barcode never passes through the edit: the save checks it.
  Novo(QStringLiteral("7891000100103"));
  Preenche();
  // These are required under the flag as well; with them filled in, the repeated barcode is all
  // that is left to refuse.
  Type(form->lkpFabricante, QStringLiteral("1"));
  Type(form->lkpProdutoHosp, QStringLiteral("1"));
  Leave(form->lkpProdutoHosp);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O código informado ja está cadastrado para outro item, verifique!"));
  EXPECT_EQ(Produtos(), 2);
}

TEST_F(Material, AMistypedGtinAsksToConfirm) {
  CustoReferencia(true);
  Novo();
  // With weights 1 and 3 in turn, the first twelve digits add up to 47, and 3 more make 50, so a
  // final 4 is wrong. For 7891000100110 the sum is already 50 and the digit is 0.
  Type(form->edtBarcode, QStringLiteral("7891000100104"));  // check digit 3
  dialogs.Answer(DlgButton::No);
  Leave(form->edtBarcode);
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Confirmation);
  Settle();
  EXPECT_EQ(Focused(), form->edtBarcode);
  dialogs.Answer(DlgButton::Yes);
  // After a No the same text is asked about again, hence two dialogs in all; the Yes lets it
  // through.
  Leave(form->edtBarcode);
  EXPECT_EQ(dialogs.Count(), 2);
  // A valid GTIN and a code that is no GTIN pass without a question.
  for (const char* ok : {"7891000100110", "ABC-123"}) {
    Type(form->edtBarcode, QString::fromLatin1(ok));
    Leave(form->edtBarcode);
  }
  EXPECT_EQ(dialogs.Count(), 2);
}

TEST_F(Material, TheBarcodeButtonGivesANewValidCode) {
  CustoReferencia(true);
  Novo();
  form->edtBarcode->ClickButton();
  const QString gerado = form->edtBarcode->text();
  EXPECT_EQ(gerado.size(), 13);
  EXPECT_TRUE(gerado.startsWith(QLatin1Char('2')));
  EXPECT_FALSE(produtos::GtinComDigitoErrado(gerado));
  // Asked again for the same product number, the generator must give another code, even though the
  // first has not been saved.
  EXPECT_NE(produtos::EstGeraCodeBarTemp(*form, codigo), gerado);
}

// Enter on a filled key field looks the text up, where an empty one starts a new record. The
// thirteen digits do not fit a 32-bit int, so the match comes through the barcode and the key then
// shows 1.
TEST_F(Material, ABarcodeTypedIntoTheKeyOpensItsProduct) {
  form = Abre<TfrmCadMaterial>();
  Type(form->ZQDBEdtBtn1, QStringLiteral("7891000100103"));
  PressEnter(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("1"));
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("GAZE ESTÉRIL"));
}

TEST_F(Material, GroupsAndUnitsMustBeUsable) {
  struct Caso {
    // A function of the form rather than a widget, because the table is built before Novo opens
    // the form.
    QWidget* (*controle)(TfrmCadMaterial*);
    const char* valor;
    const char* mensagem;
  };
  const Caso casos[] = {
      {[](TfrmCadMaterial* f) -> QWidget* { return f->lkpGrupo; }, "1", "Este grupo, não é analitico, por favor escolha outro grupo"},
      {[](TfrmCadMaterial* f) -> QWidget* { return f->lkpGrupo; }, "1.03", "Este grupo encontra-se DESATIVADO, verifique!"},
      {[](TfrmCadMaterial* f) -> QWidget* { return f->lkpGrupo; }, "9.99", "Grupo não localizado, verifique!"},
      {[](TfrmCadMaterial* f) -> QWidget* { return f->lkpUnidade; }, "DZ",
       "Esta unidade de medida encontra-se desativada, verifique!"},
  };
  Novo();
  Preenche();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    dialogs.Clear();
    QWidget* controle = c.controle(form);
    Type(controle, QString::fromLatin1(c.valor));
    Leave(controle);
    EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(c.mensagem));
    Settle();
    EXPECT_EQ(Focused(), controle);
    // Left towards "Fechar" (no exit checks), the save still refuses it.
    dialogs.Clear();
    // QAbstractButton::click does not move the focus, so the exit check of the field does not run
    // and the message can come only from the save.
    form->BitBtn1->click();
    Settle();
    EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(Produtos(), 2);
    // Puts a usable value back, so that the next case is refused for its own field and not for
    // this one.
    Type(controle, QString::fromLatin1(controle == form->lkpGrupo ? "1.02" : "UN"));
    Leave(controle);
  }
}

TEST_F(Material, AnInactiveOrUnknownManufacturerIsRefused) {
  CustoReferencia(true);
  Novo();
  const std::pair<const char*, std::pair<const char*, const char*>> casos[] = {
      {"2", {"O registro informado encontra-se desativado, verifique!", "Registro inativo."}},
      {"99", {"Fabricante não localizado, verifique!", "Registro não localizado!"}}};
  for (const auto& [fabricante, msg] : casos) {
    SCOPED_TRACE(fabricante);
    Type(form->lkpFabricante, QString::fromLatin1(fabricante));
    Leave(form->lkpFabricante);
    EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(msg.first));
    EXPECT_EQ(dialogs.Last().caption, QString::fromUtf8(msg.second));
    Settle();
    EXPECT_EQ(Focused(), form->lkpFabricante);
  }
}

TEST_F(Material, TheOpeningIsRefusedWhenMaterialsAreIntegrated) {
  host.reset();
  // The fixture was already set up with the earlier value, so it is torn down and set up again by
  // hand for the new one to count. The setting below is written after that and before the form is
  // constructed.
  sistema = 6;
  ProdutosTeste::TearDown();
  ProdutosTeste::SetUp();
  Exec(db(), QStringLiteral("INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, VL_CONFIG) "
                            "VALUES ('EMPRESA', 'FL_MATERIAIS_INTEGRADO', 0, 'T')"));
  auto* f = Keep(new TfrmCadMaterial);
  EXPECT_TRUE(f->AberturaRecusada());
  EXPECT_EQ(Joined(),
            QStringLiteral("O cadastro de materiais somente poderá ser acessado através do ZQ Materiais, verifique!"));
}

TEST_F(Material, TheManufacturerEditButtonReturnsTheSavedCode) {
  CustoReferencia(true);
  Novo();
  // The handler runs inside ClickButtonEdit, while the manufacturer form is open. A failed ASSERT
  // in it leaves only the lambda, not the test.
  modal.Expect([this](QWidget* w) {
    auto* fab = qobject_cast<TfrmCadFabricante*>(w);
    ASSERT_NE(fab, nullptr);
    Type(fab->ZQDBEdit1, QStringLiteral("NOVO LABORATÓRIO"));
    Click(fab->BitBtn1);
  });
  form->lkpFabricante->ClickButtonEdit();
  Settle();
  const int novo = Scalar(db(), QStringLiteral("SELECT MAX(CD_FABRICANTE) FROM EST_FABRICANTE")).toInt();
  EXPECT_GT(novo, 2);
  EXPECT_EQ(form->lkpFabricante->text().toInt(), novo);
  // The text alone could be any number; Found tells that the lookup also resolved it to a stored
  // manufacturer.
  EXPECT_TRUE(form->lkpFabricante->Found());
}

TEST_F(Material, TheReferenceEditButtonCreatesAMaterialReferenceAndTakesItsData) {
  CustoReferencia(true);
  Novo();
  modal.Expect([this](QWidget* w) {
    auto* ref = qobject_cast<TfrmCadMatMedHospital*>(w);
    ASSERT_NE(ref, nullptr);
    // The type cannot be changed when the form is opened from here, which is why the stored
    // FL_MAT_MED is MAT although the handler never chooses it.
    EXPECT_FALSE(ref->cbxTipo->isEnabled());
    Type(ref->ZQDBEdit1, QStringLiteral("LUVA NITRÍLICA"));
    Type(ref->lkpGrupo, QStringLiteral("1.02"));
    Type(ref->lkpUnidade, QStringLiteral("CX"));
    Type(ref->edtApresentacao, QStringLiteral("CAIXA COM 100"));
    Click(ref->BitBtn1);
  });
  form->lkpProdutoHosp->ClickButtonEdit();
  Settle();
  EXPECT_EQ(Joined(), QString());
  const int novo = Scalar(db(), QStringLiteral("SELECT MAX(CD_PRODUTO_HOSP) FROM EST_PRODUTOS_HOSPITAL")).toInt();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FL_MAT_MED FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = %1").arg(novo))
                .toString(),
            QStringLiteral("MAT"));
  // The new code comes back together with its group and presentation, and the presentation is
  // locked, just as when an existing reference is typed.
  EXPECT_EQ(form->lkpProdutoHosp->text().toInt(), novo);
  EXPECT_EQ(form->lkpGrupo->text(), QStringLiteral("1.02"));
  EXPECT_EQ(form->edtApresentacao->text(), QStringLiteral("CAIXA COM 100"));
  EXPECT_TRUE(form->edtApresentacao->isReadOnly());
}

}  // namespace
