// The product registers used as a clerk uses them: by the keyboard (tab order, Enter,
// mnemonics, a barcode scanner in the key), saves that write only what was typed, and
// texts and grids that show whole.
#include "ProdutosTeste.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQSearch.h"
#include "products/uCadGrupoEstoque.h"
#include "products/uCadMatMedHospital.h"
#include "products/uCadMaterial.h"
#include "products/uCadMedicamento.h"
#include "products/uCadSubestoque.h"
#include "products/uSubstituiProdutoReferencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QSqlRecord>
#include <QTableWidget>
#include <QtTest>

using namespace zq;
using namespace zq::test;

namespace {

class UsoProdutos : public ProdutosTeste {
 protected:
  // Every column of the row, by name.
  QVariantMap Linha(const QString& tabela, const QString& chave, int codigo) const {
    QVariantMap m;
    const QSqlRecord r = db().record(tabela);
    const QVariantList valores = Row(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(tabela, chave).arg(codigo));
    for (int i = 0; i < r.count() && i < valores.size(); ++i) m.insert(r.fieldName(i), valores[i]);
    return m;
  }
};

// Opening a stored product, typing a note and saving writes the note and nothing else: its
// sale price, percentage and calculation method stay as the inventory engine left them.
TEST_F(UsoProdutos, AStoredProductSavedWithANewNoteWritesOnlyTheNote) {
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET PRECO_VENDA = 0, PERCENTUAL_VENDA = 0, METODO_CALCULO = NULL"));
  struct Caso {
    int produto;
    std::function<TfrmCadMaterial*()> abre;
  };
  const Caso casos[] = {{1, [this] { return Abre<TfrmCadMaterial>(); }},
                        {2, [this] { return static_cast<TfrmCadMaterial*>(Abre<TfrmCadMedicamento>()); }}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.produto);
    const QVariantMap antes = Linha(QStringLiteral("PRODUTOS"), QStringLiteral("CODIGO"), c.produto);
    TfrmCadMaterial* form = c.abre();
    Type(form->ZQDBEdtBtn1, QString::number(c.produto));
    Leave(form->ZQDBEdtBtn1);
    Type(form->mmoObservacao, QStringLiteral("Guardar em local seco"));
    Click(form->BitBtn1);
    EXPECT_EQ(Joined(), QString());
    QVariantMap esperado = antes;
    esperado[QStringLiteral("OBSERVACAO")] = QStringLiteral("Guardar em local seco");
    const QVariantMap depois = Linha(QStringLiteral("PRODUTOS"), QStringLiteral("CODIGO"), c.produto);
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
      EXPECT_EQ(depois.value(it.key()), it.value()) << it.key().toStdString();
  }
}

// A scanner types a barcode no product carries, then Enter: a new product is started with a
// key of its own and the barcode, and saving it keeps both.
TEST_F(UsoProdutos, AScannedUnknownBarcodeStartsANewProductCarryingIt) {
  auto* form = Abre<TfrmCadMaterial>();
  Focus(form->ZQDBEdtBtn1);
  QTest::keyClicks(form->ZQDBEdtBtn1, QStringLiteral("7891234567895"));
  QTest::keyClick(form->ZQDBEdtBtn1, Qt::Key_Return);
  Settle();
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("3"));
  EXPECT_EQ(form->edtBarcode->text(), QStringLiteral("7891234567895"));
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  Type(form->ZQDBEdit1, QStringLiteral("SONDA URETRAL 12"));
  Type(form->lkpGrupo, QStringLiteral("1.02"));
  Type(form->lkpUnidade, QStringLiteral("UN"));
  Type(form->edtApresentacao, QStringLiteral("UNIDADE"));
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Row(QStringLiteral("SELECT NOME, CD_BARCODE FROM PRODUTOS WHERE CODIGO = 3")),
            (QVariantList{QStringLiteral("SONDA URETRAL 12"), QStringLiteral("7891234567895")}));
}

// A barcode with leading zeros (UPC-E, EAN-8) is never read as the key it would be without
// them: product 1 exists, and "00000001" scanned starts a new product carrying it.
TEST_F(UsoProdutos, AScannedBarcodeWithLeadingZerosIsNotTakenForAKey) {
  ASSERT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = 1")).toInt(), 1);
  auto* form = Abre<TfrmCadMaterial>();
  Focus(form->ZQDBEdtBtn1);
  QTest::keyClicks(form->ZQDBEdtBtn1, QStringLiteral("00000001"));
  QTest::keyClick(form->ZQDBEdtBtn1, Qt::Key_Return);
  Settle();
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_NE(form->ZQDBEdtBtn1->text(), QStringLiteral("1"));
  EXPECT_EQ(form->edtBarcode->text(), QStringLiteral("00000001"));
  EXPECT_EQ(Joined(), QString());
}

// In the group tree the arrows choose a group and Enter opens it, the focus on the key;
// once it is saved the refilled tree stays on it.
TEST_F(UsoProdutos, EnterOnAGroupOfTheTreeOpensIt) {
  auto* form = Abre<TfrmCadGrupoEstoque>();
  Focus(form->trvGrupos);
  form->trvGrupos->setCurrentItem(form->trvGrupos->topLevelItem(0));
  QTest::keyClick(form->trvGrupos, Qt::Key_Down);
  QTest::keyClick(form->trvGrupos, Qt::Key_Down);
  ASSERT_NE(form->trvGrupos->currentItem(), nullptr);
  ASSERT_EQ(form->trvGrupos->currentItem()->text(0), QStringLiteral("1.02 - SERINGAS"));
  QTest::keyClick(form->trvGrupos, Qt::Key_Return);
  Settle();
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("1.02"));
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("SERINGAS"));
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
  // Saved, the tree is refilled and stays on the group.
  Type(form->ZQDBEdit1, QStringLiteral("SERINGAS E AGULHAS"));
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  ASSERT_NE(form->trvGrupos->currentItem(), nullptr);
  EXPECT_EQ(form->trvGrupos->currentItem()->text(0), QStringLiteral("1.02 - SERINGAS E AGULHAS"));
}

// A grid the user only reads is left with Tab (its rows are walked with the arrows); one
// with a column typed into keeps Tab for its cells.
TEST_F(UsoProdutos, TabLeavesAGridThatIsOnlyRead) {
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_PRODUTO_HOSP = 1 WHERE CODIGO = 1"));
  Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, CONCENTRACAO, CD_PRODUTO_HOSP) "
                            "VALUES (3, 'GAZE 2', 'MAT', 'PACOTE', 1)"));
  auto* form = Abre<TfrmCadMatMedHospital>();
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->grdReferenciados->model()->rowCount(), 2);
  Focus(form->grdReferenciados);
  QTest::keyClick(form->grdReferenciados, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Focused(), form->BitBtn1);

  TZQGridColumn digitada = ColunaDaGrade(QStringLiteral("QT"), QStringLiteral("Quantidade"), 8);
  digitada.editable = true;
  TZQDBGrid editavel;
  editavel.SetColumns({ColunaDaGrade(QStringLiteral("CD"), QStringLiteral("Código"), 6), digitada});
  EXPECT_TRUE(editavel.tabKeyNavigation());
}

// Every column title of the reference's product list shows whole.
TEST_F(UsoProdutos, EveryColumnOfTheReferencedProductsShowsItsWholeTitle) {
  auto* form = Abre<TfrmCadMatMedHospital>();
  const QHeaderView* titulos = form->grdReferenciados->horizontalHeader();
  ASSERT_GT(titulos->count(), 0);
  for (int i = 0; i < titulos->count(); ++i) {
    SCOPED_TRACE(form->grdReferenciados->model()->headerData(i, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(titulos->sectionSize(i), titulos->sectionSizeHint(i));
  }
}

// On a new record, Alt with the letter of each caption reaches its field, for every field
// that takes typing.
TEST_F(UsoProdutos, EveryFieldThatTakesTypingIsReachedByItsCaptionsMnemonic) {
  const std::function<TfrmModeloCadastro*()> telas[] = {
      [this] { return Abre<TfrmCadMaterial>(); },
      [this] { return Abre<TfrmCadMedicamento>(); },
      [this] { return Abre<TfrmCadMatMedHospital>(-1); },
      [this] { return Abre<TfrmCadSubestoque>(); },
  };
  for (const auto& abre : telas) {
    TfrmModeloCadastro* form = abre();
    SCOPED_TRACE(form->windowTitle().toStdString());
    PressEnter(form->ZQDBEdtBtn1);
    ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
    int campos = 0;
    for (QLabel* rotulo : form->findChildren<QLabel*>()) {
      QWidget* campo = rotulo->buddy();
      // A check box carries its own mnemonic; the caption above it is empty.
      if (!campo || rotulo->text().trimmed().isEmpty() || !campo->isVisible() || !campo->isEnabled() || !(campo->focusPolicy() & Qt::TabFocus)) continue;
      SCOPED_TRACE(rotulo->text().toStdString());
      ++campos;
      Focus(campo == form->ZQDBEdit1 ? static_cast<QWidget*>(form->chkAtivo) : form->ZQDBEdit1);
      EXPECT_TRUE(PressLabelMnemonic(campo)) << "the caption has no mnemonic";
      EXPECT_EQ(Focused(), campo);
    }
    EXPECT_GE(campos, 3);
    EXPECT_EQ(Joined(), QString());
    form->ZQDataSet1->Cancel();
    Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_BARCODE = NULL WHERE CODIGO = 1"));
  }
}

// The replacement window shows the name of the product to delete whole, beside its code,
// and the group and unit of each product whole.
TEST_F(UsoProdutos, TheReplacementShowsNamesGroupsAndUnitsWhole) {
  Exec(db(), QStringLiteral("UPDATE EST_PRODUTOS_HOSPITAL SET NM_PRODUTO = 'GAZE ESTÉRIL HIDRÓFILA 7,5 X 7,5 CM' "
                            "WHERE CD_PRODUTO_HOSP = 1"));
  Exec(db(), QStringLiteral("UPDATE ESTGRUPOS SET DESCRICAO = 'MATERIAL DE CURATIVO E PROTEÇÃO' WHERE CODGRUPO = '1.01'"));
  auto* form = Keep(new TfrmSubstituiProdutoReferencia(nullptr, 1));
  Show(form);
  Settle();
  auto inteiro = [](const QLineEdit* e) {
    SCOPED_TRACE(e->text().toStdString());
    EXPECT_FALSE(e->text().isEmpty());
    EXPECT_GE(e->width() - 8, e->fontMetrics().horizontalAdvance(e->text()));
  };
  inteiro(form->lkpExclusao->Display());
  inteiro(form->edtGrupoExclusao);
  inteiro(form->edtUnidadeExclusao);
  EXPECT_EQ(form->lkpExclusao->Display()->mapTo(form, QPoint()).y(), form->lkpExclusao->mapTo(form, QPoint()).y());
}

// Tab from the replacement's code reaches "Confirmar", and Enter there confirms.
TEST_F(UsoProdutos, EnterOnConfirmarConfirmsTheReplacement) {
  Exec(db(), QStringLiteral("INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, "
                            "CD_UNIDADE, FL_MAT_MED, DT_CADASTRO) VALUES (3, 'GAZE 2', '1.01', 'PACOTE', 'UN', 'MAT', "
                            "'01.01.2020')"));
  auto* form = Keep(new TfrmSubstituiProdutoReferencia(nullptr, 1));
  form->setAttribute(Qt::WA_DeleteOnClose, false);  // the choice is read after it closes, as its caller does
  Show(form);
  Type(form->lkpInsercao, QStringLiteral("3"));
  QTest::keyClick(form->lkpInsercao, Qt::Key_Tab);
  Settle();
  ASSERT_EQ(Focused(), form->btnConfirmar);
  dialogs.Answer(DlgButton::Yes);
  QTest::keyClick(form->btnConfirmar, Qt::Key_Return);
  Settle();
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(form->CodigoProdutoTransferencia(), 3);
}

// The name of a sub-stock or a group, as long as those of a hospital, shows whole.
TEST_F(UsoProdutos, LongNamesOfSubStocksAndGroupsShowWhole) {
  Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (3, 'POSTO DE ENFERMAGEM 2º ANDAR - ALA B')"));
  Exec(db(), QStringLiteral("UPDATE ESTGRUPOS SET DESCRICAO = 'CONTROLADOS - LISTAS A E B (PORTARIA)' WHERE CODGRUPO = '2.02'"));
  struct Caso {
    std::function<TfrmModeloCadastro*()> abre;
    const char* chave;
  };
  const Caso casos[] = {{[this] { return Abre<TfrmCadSubestoque>(); }, "3"},
                        {[this] { return Abre<TfrmCadGrupoEstoque>(); }, "2.02"}};
  for (const Caso& c : casos) {
    TfrmModeloCadastro* form = c.abre();
    SCOPED_TRACE(form->windowTitle().toStdString());
    Type(form->ZQDBEdtBtn1, QString::fromLatin1(c.chave));
    Leave(form->ZQDBEdtBtn1);
    const QLineEdit* nome = form->ZQDBEdit1;
    ASSERT_FALSE(nome->text().isEmpty());
    EXPECT_GE(nome->width() - 8, nome->fontMetrics().horizontalAdvance(nome->text())) << nome->text().toStdString();
  }
}

// Once a controlled group enables it, the list code is reached by its caption's mnemonic.
TEST_F(UsoProdutos, TheListCodeOfAControlledMedicineIsReachedByItsMnemonic) {
  ConfigMateriais(QStringLiteral("CD_GRUPO_CONTROLADO_AB"), QStringLiteral("2.02"));
  auto* form = Abre<TfrmCadMedicamento>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->lkpGrupo, QStringLiteral("2.02"));
  Leave(form->lkpGrupo);
  ASSERT_TRUE(form->lkpPortaria->isEnabled());
  Focus(form->ZQDBEdit1);
  EXPECT_TRUE(PressLabelMnemonic(form->lkpPortaria)) << "the caption has no mnemonic";
  EXPECT_EQ(Focused(), form->lkpPortaria);
  // "Inativos?" keeps one of its own.
  EXPECT_FALSE(QKeySequence::mnemonic(form->chkInativos->text()).isEmpty());
}

// From the manufacturer's code, F7 opens the manufacturer register as its button does.
TEST_F(UsoProdutos, F7InTheManufacturerOpensItsRegister) {
  CustoReferencia(true);
  auto* form = Abre<TfrmCadMaterial>();
  PressEnter(form->ZQDBEdtBtn1);
  Type(form->lkpFabricante, QStringLiteral("1"));
  QString aberto;
  modal.Expect([&aberto](QWidget* w) {
    auto* fab = qobject_cast<TfrmModeloCadastro*>(w);
    ASSERT_NE(fab, nullptr);
    aberto = fab->ZQDBEdit1->text();
  });
  QTest::keyClick(form->lkpFabricante, Qt::Key_F7);
  Settle();
  EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("Cadastro de fabricantes de material e medicamento")});
  EXPECT_EQ(aberto, QStringLiteral("LABORATÓRIO BRASIL"));
}

// Delete on a principle of the list, or on a group of the tree, asks as their "Excluir" does;
// the principle's name shows whole.
TEST_F(UsoProdutos, DeleteInThePrinciplesAndInTheGroupTreeAsksToRemove) {
  Exec(db(), QStringLiteral("INSERT INTO EST_DCB (CODIGO, COD_PADRAO, DESCRICAO) VALUES (10, '03121', 'DIPIRONA SÓDICA')"));
  Exec(db(), QStringLiteral("INSERT INTO EST_PRODUTOS_PRINCIPIO (CD_PRODUTO, CD_PRINCIPIO) VALUES (2, 10)"));
  auto* med = Abre<TfrmCadMedicamento>();
  Type(med->ZQDBEdtBtn1, QStringLiteral("2"));
  Leave(med->ZQDBEdtBtn1);
  ASSERT_EQ(med->Principios().size(), 1);
  // The principle's name shows whole in its column.
  EXPECT_GE(med->grdPrincipios->columnWidth(1) - 12,
            med->grdPrincipios->fontMetrics().horizontalAdvance(QStringLiteral("DIPIRONA SÓDICA")));
  Focus(med->grdPrincipios);
  dialogs.Answer(DlgButton::Yes);
  QTest::keyClick(med->grdPrincipios, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Tem certeza que deseja excluir esse item? A exclusão será feita na gravação do registro!"));
  EXPECT_EQ(med->Principios().value(0).status, QStringLiteral("D"));

  dialogs.Clear();
  auto* grupos = Abre<TfrmCadGrupoEstoque>();
  Focus(grupos->trvGrupos);
  const auto achados = grupos->trvGrupos->findItems(QStringLiteral("1.02 - "), Qt::MatchStartsWith | Qt::MatchRecursive);
  ASSERT_EQ(achados.size(), 1);
  grupos->trvGrupos->setCurrentItem(achados[0]);
  dialogs.Answer(DlgButton::Yes);
  QTest::keyClick(grupos->trvGrupos, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTGRUPOS WHERE CODGRUPO = '1.02'")).toInt(), 0);
}

// At their first size the product forms fit the work area of a 1366 x 768 screen under the
// host's menu (about 46 lines of text), with every field shown.
TEST_F(UsoProdutos, TheProductFormsFitASmallScreen) {
  const std::function<TfrmModeloCadastro*()> telas[] = {[this] { return Abre<TfrmCadMaterial>(); },
                                                        [this] { return Abre<TfrmCadMedicamento>(); }};
  for (const auto& abre : telas) {
    TfrmModeloCadastro* form = abre();
    SCOPED_TRACE(form->windowTitle().toStdString());
    EXPECT_LE(form->height(), 46 * form->fontMetrics().height());
    EXPECT_GE(form->height(), form->minimumSizeHint().height());
  }
}

// A stored product shows every value whole: the manufacturer's name with its CNPJ, the
// special-control use type, the group and unit names.
TEST_F(UsoProdutos, AStoredProductShowsEveryValueWhole) {
  Exec(db(), QStringLiteral("UPDATE EST_FABRICANTE SET NM_FABRICANTE = 'LABORATÓRIO FARMACÊUTICO BRASIL', "
                            "CNPJ = '60409075000152' WHERE CD_FABRICANTE = 1"));
  Exec(db(), QStringLiteral("INSERT INTO EST_ICE_TIPO_USO (ID, SG_ICE_TIPO_USO, NM_ICE_TIPO_USO) VALUES (2, 'VET', 'USO VETERINÁRIO')"));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_FABRICANTE = 1, FL_CONTROLE_ESPECIAL = 'T', QT_ICE_RECIPIENTE = 2.5, "
                            "CD_ICE_TIPO_USO = 2"));
  CustoReferencia(true);
  struct Caso {
    int produto;
    std::function<TfrmCadMaterial*()> abre;
  };
  const Caso casos[] = {{1, [this] { return Abre<TfrmCadMaterial>(); }},
                        {2, [this] { return static_cast<TfrmCadMaterial*>(Abre<TfrmCadMedicamento>()); }}};
  for (const Caso& c : casos) {
    TfrmCadMaterial* form = c.abre();
    SCOPED_TRACE(form->windowTitle().toStdString());
    Type(form->ZQDBEdtBtn1, QString::number(c.produto));
    Leave(form->ZQDBEdtBtn1);
    ASSERT_EQ(form->lkpTipoUso->Display()->text(), QStringLiteral("VET - USO VETERINÁRIO"));
    int vistos = 0;
    for (const QLineEdit* e : form->findChildren<QLineEdit*>()) {
      if (!e->isVisible() || e->text().isEmpty()) continue;
      ++vistos;
      EXPECT_GE(e->width() - 8, e->fontMetrics().horizontalAdvance(e->text())) << e->text().toStdString();
    }
    EXPECT_GE(vistos, 8);
  }
}

// The medicine search lists the principle name ("Sal") beside each medicine.
TEST_F(UsoProdutos, TheMedicineSearchShowsThePrinciple) {
  Exec(db(), QStringLiteral("INSERT INTO EST_DCB (CODIGO, COD_PADRAO, DESCRICAO) VALUES (10, '03121', 'DIPIRONA SÓDICA')"));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CODDCB = 10 WHERE CODIGO = 2"));
  auto* form = Abre<TfrmCadMedicamento>();
  QStringList titulos, linha;
  modal.Expect([&](QWidget* w) {
    auto* dlg = qobject_cast<TZQSearchDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->RowCount(), 1);
    for (int c = 0; c < dlg->Grid()->columnCount(); ++c) {
      titulos << dlg->Grid()->horizontalHeaderItem(c)->text();
      linha << dlg->Grid()->item(0, c)->text();
    }
    dlg->reject();
  });
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(titulos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição do produto"), QStringLiteral("Concentração"),
                                  QStringLiteral("Unid."), QStringLiteral("Sal")}));
  EXPECT_EQ(linha, (QStringList{QStringLiteral("2"), QStringLiteral("DIPIRONA 500 MG"), QStringLiteral("AMPOLA"),
                                QStringLiteral("CX"), QStringLiteral("DIPIRONA SÓDICA")}));
}

// The group search of the product forms shows the code under "Grupo" and the name under
// "Descrição".
TEST_F(UsoProdutos, TheGroupSearchShowsCodesUnderGrupoAndNamesUnderDescricao) {
  const std::function<TZQLockup*()> lookups[] = {[this] { return Abre<TfrmCadMaterial>()->lkpGrupo; },
                                                 [this] { return Abre<TfrmCadMatMedHospital>()->lkpGrupo; }};
  for (const auto& abre : lookups) {
    TZQLockup* grupo = abre();
    SCOPED_TRACE(grupo->window()->windowTitle().toStdString());
    PressEnter(static_cast<TfrmModeloCadastro*>(grupo->window())->ZQDBEdtBtn1);
    QStringList titulos, linha;
    modal.Expect([&](QWidget* w) {
      auto* dlg = qobject_cast<TZQSearchDialog*>(w);
      ASSERT_NE(dlg, nullptr);
      QTest::keyClicks(dlg->TextEdit(), QStringLiteral("SERINGAS"));
      ASSERT_EQ(dlg->RowCount(), 1);
      for (int c = 0; c < dlg->Grid()->columnCount(); ++c) {
        titulos << dlg->Grid()->horizontalHeaderItem(c)->text();
        linha << dlg->Grid()->item(0, c)->text();
      }
      dlg->reject();
    });
    PressF6(grupo);
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Grupo"), QStringLiteral("Descrição")}));
    EXPECT_EQ(linha, (QStringList{QStringLiteral("1.02"), QStringLiteral("SERINGAS")}));
  }
}

// Leaving the key of the product already in the form, unchanged, keeps that product: an
// eight-digit key is not read again as a barcode, whether the product is new (a number the
// key generator gave) or stored (another product carrying that number as its barcode).
TEST_F(UsoProdutos, LeavingTheUnchangedEightDigitKeyKeepsTheProductInTheForm) {
  Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, CONCENTRACAO) "
                            "VALUES (23456789, 'LUVA CIRURGICA 8', 'MAT', 'PAR')"));
  Exec(db(), QStringLiteral("ALTER SEQUENCE GK_PRODUTOS_CODIGO RESTART WITH 23456789"));
  struct Caso {
    const char* nome;
    bool novo;
    QString chave;
  };
  const Caso casos[] = {{"new", true, QStringLiteral("23456790")}, {"stored", false, QStringLiteral("23456789")}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* form = Abre<TfrmCadMaterial>();
    if (c.novo) {
      PressEnter(form->ZQDBEdtBtn1);
    } else {
      Type(form->ZQDBEdtBtn1, c.chave);
      Leave(form->ZQDBEdtBtn1);
    }
    ASSERT_EQ(form->ZQDBEdtBtn1->text(), c.chave);
    ASSERT_EQ(form->ZQDataSet1->State(), c.novo ? TDataSetState::dsInsert : TDataSetState::dsEdit);
    // Meanwhile another product is given the stored one's number as its barcode.
    if (!c.novo) Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_BARCODE = '%1' WHERE CODIGO = 1").arg(c.chave));
    // Back through the key, as Shift+Tab and Tab take a clerk.
    Focus(form->ZQDBEdtBtn1);
    Leave(form->ZQDBEdtBtn1);
    EXPECT_EQ(form->ZQDBEdtBtn1->text(), c.chave);
    EXPECT_EQ(form->ZQDataSet1->State(), c.novo ? TDataSetState::dsInsert : TDataSetState::dsEdit);
    EXPECT_EQ(form->edtBarcode->text(), QString());
    EXPECT_EQ(Joined(), QString());
    dialogs.Clear();
    form->ZQDataSet1->Cancel();
    Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_BARCODE = NULL WHERE CODIGO = 1"));
  }
}

// Delete on a group of the tree while another group is open with typing: keeping the typing
// ("No" to losing it) keeps both groups; the open one is not deleted in place of the one
// Delete was pressed on.
TEST_F(UsoProdutos, DeleteInTheGroupTreeKeepingTheTypingDeletesNoGroup) {
  auto* form = Abre<TfrmCadGrupoEstoque>();
  Type(form->ZQDBEdtBtn1, QStringLiteral("2.03"));
  Leave(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  Type(form->ZQDBEdit1, QStringLiteral("CONTROLADOS LISTA C"));
  Focus(form->trvGrupos);
  const auto achados = form->trvGrupos->findItems(QStringLiteral("1.02 - "), Qt::MatchStartsWith | Qt::MatchRecursive);
  ASSERT_EQ(achados.size(), 1);
  form->trvGrupos->setCurrentItem(achados[0]);
  dialogs.Answer(DlgButton::No);  // keep the typing: no further question may follow
  QTest::keyClick(form->trvGrupos, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(dialogs.Count(), 1) << Joined().toStdString();
  for (const char* grupo : {"1.02", "2.03"})
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTGRUPOS WHERE CODGRUPO = '%1'").arg(QLatin1String(grupo))).toInt(), 1)
        << grupo;
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("CONTROLADOS LISTA C"));
}

// A group typed by its code and saved is the one the refilled tree stays on, not the one the
// tree happened to be on before.
TEST_F(UsoProdutos, TheRefilledTreeStaysOnTheGroupJustSaved) {
  auto* form = Abre<TfrmCadGrupoEstoque>();
  const auto achados = form->trvGrupos->findItems(QStringLiteral("2.01 - "), Qt::MatchStartsWith | Qt::MatchRecursive);
  ASSERT_EQ(achados.size(), 1);
  form->trvGrupos->setCurrentItem(achados[0]);
  Type(form->ZQDBEdtBtn1, QStringLiteral("1.04"));
  Leave(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  Type(form->ZQDBEdit1, QStringLiteral("SONDAS"));
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  ASSERT_NE(form->trvGrupos->currentItem(), nullptr);
  EXPECT_EQ(form->trvGrupos->currentItem()->text(0), QStringLiteral("1.04 - SONDAS"));
}

}  // namespace
