// The structure screens used from the keyboard as a clerk does: tab order, mnemonics, the
// bed tiles, Enter on an empty key, and what a save or a run writes.
#include "ZQEstruturaFixture.h"
#include "structure/uCadLeito.h"
#include "structure/uCadQuarto.h"
#include "structure/uCadQuartoLeitoSequencial.h"
#include "structure/uMapaLeitos.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zq;
using namespace zq::test;
using namespace zq::estrutura;

namespace {

class UsoEstrutura : public EstruturaTest {
 protected:
  // The controls Tab goes through from `desde` on, as the window's focus chain gives them.
  static QList<QWidget*> OrdemDeTab(QWidget* desde, int quantos) {
    QList<QWidget*> r{desde};
    QWidget* janela = desde->window();
    for (QWidget* w = desde->nextInFocusChain(); w != desde && r.size() < quantos; w = w->nextInFocusChain())
      if (janela->isAncestorOf(w) && w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
          !w->focusProxy())
        r << w;
    return r;
  }
  // Keys pressed where the focus is.
  static void Tecla(Qt::Key k) {
    QTest::keyClick(Focused(), k);
    Settle();
  }
  static void Digita(const QString& texto) {
    QTest::keyClicks(Focused(), texto);
    Tecla(Qt::Key_Tab);
  }
  QVariantList Row(const QString& sql) const { return Rows(sql).value(0); }
};

TEST_F(UsoEstrutura, TheBedScreenStartsOnTheRoomAndTabsThroughTheBedToGravarThenTheTiles) {
  auto* f = Open<TfrmCadLeito>();
  EXPECT_EQ(Focused(), f->edtQuarto);
  Type(f->edtQuarto, QStringLiteral("101"));
  Leave(f->edtQuarto);
  ASSERT_EQ(f->QuartoAtual(), 101);
  EXPECT_EQ(Focused(), f->ZQDBEdtBtn1);
  EXPECT_EQ(OrdemDeTab(f->edtQuarto, 10),
            (QList<QWidget*>{f->edtQuarto, f->btnQuarto, f->ZQDBEdtBtn1, f->ZQDBEdit1, f->cbxTipoLeito,
                             f->chkLeitoAtivo, f->BitBtn1, f->BitBtn2, f->btnFechar, f->Painel->Tiles()}));
  // With no bed number yet the tiles are reached by their caption's mnemonic, and the room by Shift+Tab.
  ASSERT_TRUE(PressLabelMnemonic(f->Painel));
  EXPECT_EQ(Focused(), f->Painel->Tiles());
  Focus(f->ZQDBEdtBtn1);
  QTest::keyClick(f->ZQDBEdtBtn1, Qt::Key_Backtab);
  Settle();
  EXPECT_EQ(Focused(), f->btnQuarto);
  // With a bed open every mnemonic lands on its field; the room's read-only displays take none.
  Type(f->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(f->ZQDBEdtBtn1);
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsEdit);
  for (QWidget* campo :
       std::initializer_list<QWidget*>{f->ZQDBEdit1, f->cbxTipoLeito, f->Painel->Tiles(), f->edtQuarto}) {
    Focus(f->chkLeitoAtivo);
    ASSERT_TRUE(PressLabelMnemonic(campo == f->Painel->Tiles() ? f->Painel : campo))
        << campo->metaObject()->className();
    EXPECT_EQ(Focused(), campo) << campo->metaObject()->className();
  }
  for (TZQEdit* exibe : {f->edtNmQuarto, f->edtTipoQuarto, f->edtSetor, f->edtEspecialidade})
    EXPECT_FALSE(exibe->Label()->text().contains(QLatin1Char('&'))) << exibe->Label()->text().toStdString();
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(UsoEstrutura, BedTilesAreUsedByArrowsEnterAndTheMenuKey) {
  auto* f = Open<TfrmCadLeito>();
  ASSERT_TRUE(f->EscolheQuarto(101));
  Settle();
  TZQTilesLeitos* tiles = f->Painel->Tiles();
  Focus(tiles);
  ASSERT_EQ(Focused(), tiles);
  EXPECT_EQ(tiles->Selecionado(), 0);
  const struct {
    Qt::Key tecla;
    int esperado;
  } passos[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Down, 2},
                {Qt::Key_Home, 0},  {Qt::Key_End, 2},   {Qt::Key_Left, 1}};
  for (const auto& p : passos) {
    Tecla(p.tecla);
    EXPECT_EQ(tiles->Selecionado(), p.esperado) << QKeySequence(p.tecla).toString().toStdString();
  }
  // Enter opens the selected bed, not the next field.
  Tecla(Qt::Key_Return);
  EXPECT_EQ(f->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(f->ZQDBEdtBtn1->Value(), QStringLiteral("2"));
  // The menu key: the pop-up of the selected tile, not of the one at the event's position.
  Focus(tiles);
  const QPoint ponto = tiles->RetanguloDoTile(0).center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, ponto, tiles->mapToGlobal(ponto));
  QCoreApplication::sendEvent(tiles, &menu);
  EXPECT_TRUE(f->PopupMenu1->isVisible());
  f->PopupMenu1->hide();
  EXPECT_EQ(tiles->Selecionado(), 1);
  EXPECT_TRUE(f->Excluir1->isEnabled());
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(UsoEstrutura, TheMapsTilesAreReachedByTabAndEnterOpensTheBed) {
  auto* f = Open<TfrmMapaLeitos>();
  const auto quartos = f->QuartosVisiveis();
  ASSERT_EQ(quartos.size(), 1);
  const QList<QWidget*> ordem = OrdemDeTab(f->btnAtualizar, 2);
  ASSERT_EQ(ordem.size(), 2);
  EXPECT_EQ(ordem[1], quartos[0].Tiles);  // not the scroll area around them
  // A row of tiles fits across: no sideways scrolling.
  EXPECT_EQ(f->findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
  Focus(quartos[0].Tiles);
  Tecla(Qt::Key_End);
  bool aberto = false;
  modal.Expect([&](QWidget* w) {
    auto* leito = qobject_cast<TfrmCadLeito*>(w);
    ASSERT_TRUE(leito);
    aberto = true;
    EXPECT_EQ(leito->QuartoAtual(), 101);
    EXPECT_EQ(leito->ZQDBEdtBtn1->Value(), QStringLiteral("3"));
  });
  Tecla(Qt::Key_Return);
  EXPECT_TRUE(aberto);
}

TEST_F(UsoEstrutura, EnterOnAnEmptyNumberStartsTheNextRoomOrTheRoomsNextBed) {
  // Bed numbers run within their room: room 102's bed 9 does not count for room 101.
  Exec(db(), QStringLiteral("INSERT INTO INT_QUARTO (CD_QUARTO, NM_QUARTO, CD_TIPO_QUARTO, CD_SETOR, CD_ESPECIALIDADE) "
                            "VALUES (102, 'QUARTO 102', 1, 1, 1)"));
  Exec(db(), QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (102, 9, 'I')"));
  auto* leito = Open<TfrmCadLeito>();
  ASSERT_TRUE(leito->EscolheQuarto(101));
  PressEnter(leito->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(leito->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(leito->ZQDBEdtBtn1->Value(), QStringLiteral("4"));
  leito->close();
  Settle();

  auto* quarto = Open<TfrmCadQuarto>();
  PressEnter(quarto->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(quarto->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_EQ(quarto->ZQDBEdtBtn1->Value(), QStringLiteral("103"));
}

TEST_F(UsoEstrutura, EditingOneFieldOfARoomOrABedWritesThatFieldOnly) {
  const QString kQuarto = QStringLiteral(
      "SELECT NM_QUARTO, CD_TIPO_QUARTO, CD_SETOR, CD_ESPECIALIDADE, FL_ATIVO FROM INT_QUARTO WHERE CD_QUARTO = 101");
  QVariantList esperado = Row(kQuarto);
  auto* quarto = Open<TfrmCadQuarto>();
  Type(quarto->ZQDBEdtBtn1, QStringLiteral("101"));
  Leave(quarto->ZQDBEdtBtn1);
  Type(quarto->edtDescricao, QStringLiteral("QUARTO 101 - JANELAS"));
  Leave(quarto->edtDescricao);
  Click(quarto->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  esperado[0] = QStringLiteral("QUARTO 101 - JANELAS");
  EXPECT_EQ(Row(kQuarto), esperado);
  quarto->close();
  Settle();

  // A recovery bed keeps its type and registration date when its description is typed.
  Exec(db(), QStringLiteral("UPDATE INT_LEITO SET TIPO = 'R', DT_CADASTRO = '05.01.2026 08:30' WHERE CD_QUARTO = 101 "
                            "AND CD_LEITO = 2"));
  const QString kLeito =
      QStringLiteral("SELECT NM_LEITO, TIPO, DT_CADASTRO FROM INT_LEITO WHERE CD_QUARTO = 101 AND CD_LEITO = 2");
  esperado = Row(kLeito);
  const int historico = Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS"));
  auto* leito = Open<TfrmCadLeito>();
  Type(leito->edtQuarto, QStringLiteral("101"));
  Leave(leito->edtQuarto);
  Type(leito->ZQDBEdtBtn1, QStringLiteral("2"));
  Leave(leito->ZQDBEdtBtn1);
  EXPECT_EQ(leito->cbxTipoLeito->currentText(), QStringLiteral("RECUPERAÇÃO"));
  Type(leito->ZQDBEdit1, QStringLiteral("PORTA"));
  Leave(leito->ZQDBEdit1);
  Click(leito->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  esperado[0] = QStringLiteral("PORTA");
  EXPECT_EQ(Row(kLeito), esperado);
  // Still active: no status written.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS")), historico);
}

TEST_F(UsoEstrutura, ASequentialRunTypedWithTabAndEnterCreatesWhatWasTyped) {
  auto* f = Open<TfrmCadQuartoLeitoSequencial>();
  EXPECT_GT(f->lookups.TipoQuarto->mapTo(f, QPoint()).x(), 0);  // inside the window's margin
  ASSERT_EQ(Focused(), f->lookups.TipoQuarto);
  Digita(QStringLiteral("1"));    // room type
  Digita(QStringLiteral("1"));    // sector
  Digita(QStringLiteral("1"));    // medical area
  Digita(QStringLiteral("201"));  // rooms from
  Digita(QStringLiteral("205"));  // to
  Digita(QStringLiteral("2"));    // step (replaces the "1" the field starts with, selected on entry)
  ASSERT_EQ(Focused(), f->CheckBox1);
  Tecla(Qt::Key_Space);
  Tecla(Qt::Key_Tab);
  Digita(QStringLiteral("1"));  // beds from
  Digita(QStringLiteral("3"));  // to
  Tecla(Qt::Key_Tab);           // step 1 as it is
  ASSERT_EQ(Focused(), f->cbxTipoLeito);
  Tecla(Qt::Key_Down);
  Tecla(Qt::Key_Tab);
  ASSERT_EQ(Focused(), f->BitBtn1);
  Tecla(Qt::Key_Return);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  QList<int> quartos, leitos;
  for (const QVariantList& r :
       Rows(QStringLiteral("SELECT CD_QUARTO FROM INT_QUARTO WHERE CD_QUARTO > 200 ORDER BY 1")))
    quartos << r.value(0).toInt();
  EXPECT_EQ(quartos, (QList<int>{201, 203, 205}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO WHERE CD_QUARTO > 200 AND TIPO = 'I'")), 9);
  EXPECT_EQ(f->lblTotalQuartos->text(), QStringLiteral("Total de quartos gerados: 3."));
  EXPECT_EQ(f->lblTotalLeitos->text(), QStringLiteral("Total de leitos gerados por quarto: 3."));
  QList<int> tiles;
  for (const TTileLeito& t : f->PainelQuartos->Tiles()->Tiles()) tiles << t.Leito;
  EXPECT_EQ(tiles, quartos);
}

// Enter on an empty bed number hands out the room's next number; another workstation saving
// a bed of that number first does not make this save fail with the database's key error,
// nor touch the other workstation's bed.
TEST_F(UsoEstrutura, TheNextBedNumberTakenMeanwhileByAnotherWorkstationStillSaves) {
  auto* leito = Open<TfrmCadLeito>();
  ASSERT_TRUE(leito->EscolheQuarto(101));
  PressEnter(leito->ZQDBEdtBtn1);
  ASSERT_EQ(leito->ZQDataSet1->State(), TDataSetState::dsInsert);
  const QString numero = leito->ZQDBEdtBtn1->Value();
  ASSERT_EQ(numero, QStringLiteral("4"));
  // The other workstation's bed 4, saved while this one is being typed.
  Exec(db(), QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, NM_LEITO, TIPO) VALUES (101, 4, 'DA OUTRA', 'I')"));
  Type(leito->ZQDBEdit1, QStringLiteral("JANELA"));
  Leave(leito->ZQDBEdit1);
  leito->cbxTipoLeito->setCurrentIndex(0);
  Click(leito->BitBtn1);
  EXPECT_FALSE(dialogs.Texts().join(QLatin1Char('|')).contains(QStringLiteral("violation"), Qt::CaseInsensitive))
      << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT NM_LEITO FROM INT_LEITO WHERE CD_QUARTO = 101 AND CD_LEITO = 4")),
            QVariantList{QStringLiteral("DA OUTRA")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO WHERE CD_QUARTO = 101 AND CD_LEITO = 5 AND NM_LEITO = 'JANELA'")), 1);
  // Told which number it took.
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O leito 4 acabou de ser gravado por outra estação de trabalho; este leito "
                                                "foi gravado com o número 5."));
  // A number typed by the user is never changed behind them: the key's own message.
  dialogs.Clear();
  Type(leito->ZQDBEdtBtn1, QStringLiteral("6"));
  Leave(leito->ZQDBEdtBtn1);
  ASSERT_EQ(leito->ZQDataSet1->State(), TDataSetState::dsInsert);
  Exec(db(), QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, NM_LEITO, TIPO) VALUES (101, 6, 'OUTRA 6', 'I')"));
  Type(leito->ZQDBEdit1, QStringLiteral("CORREDOR"));
  leito->cbxTipoLeito->setCurrentIndex(0);
  Click(leito->BitBtn1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO WHERE CD_QUARTO = 101 AND NM_LEITO = 'CORREDOR'")), 0);
  EXPECT_EQ(dialogs.Count(), 1);
}

// Back on the room (Shift+Tab from the bed) with a bed's description typed: choosing another
// room asks before the typing is lost, as choosing another bed does.
TEST_F(UsoEstrutura, ChoosingAnotherRoomWithABedTypedAsksBeforeLosingIt) {
  Exec(db(), QStringLiteral("INSERT INTO INT_QUARTO (CD_QUARTO, NM_QUARTO, CD_TIPO_QUARTO, CD_SETOR, CD_ESPECIALIDADE) "
                            "VALUES (102, 'QUARTO 102', 1, 1, 1)"));
  auto* leito = Open<TfrmCadLeito>();
  Type(leito->edtQuarto, QStringLiteral("101"));
  Leave(leito->edtQuarto);
  Type(leito->ZQDBEdtBtn1, QStringLiteral("2"));
  Leave(leito->ZQDBEdtBtn1);
  ASSERT_EQ(leito->ZQDataSet1->State(), TDataSetState::dsEdit);
  Type(leito->ZQDBEdit1, QStringLiteral("PORTA"));
  dialogs.Answer(DlgButton::No);  // keep the typing
  Type(leito->edtQuarto, QStringLiteral("102"));
  Leave(leito->edtQuarto);
  EXPECT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(leito->QuartoAtual(), 101);
  EXPECT_EQ(leito->ZQDBEdit1->text(), QStringLiteral("PORTA"));
}

}  // namespace
