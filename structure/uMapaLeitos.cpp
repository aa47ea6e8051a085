/*
 * Shows the beds of the hospital as tiles grouped by room, with a count for each status. Atualiza
 * queries the database for the chosen sector, keeps the result in FLeitos and FContagem, has
 * MontaQuartos prepare one title and tile grid per room, and ends with AplicaFiltro, which fills
 * the grids. Changing the status filter works on the beds in memory, while changing the sector
 * queries again. Activating a tile opens the bed's form, and the map is reloaded afterwards.
 */
#include "uMapaLeitos.h"

#include "ZQEstruturaServices.h"
#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"
#include "uCadLeito.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace zq::estrutura;

namespace {
// Inactive sectors cannot be chosen on their own; the map of all sectors does not use this list.
const QString kSetores = QStringLiteral("SELECT CODIGO, SETOR FROM SETORES WHERE FL_ATIVO = 'T' ORDER BY SETOR");
// Every bed with its current status, in sector, room and bed order; the sector's alone when
// one is chosen (the procedure then works out that sector only).
const QString kMapa = QStringLiteral(
    "SELECT CD_QUARTO, NM_QUARTO, CD_LEITO, CD_LEITO || ' - ' || COALESCE(NM_LEITO, '') AS CD_NM_LEITO, STATUS_ORD "
    "FROM PP_INT_GET_STATUS_ATUAL_LEITOS%s");
// The room grids and the minimum width worked out in the constructor both use this value, so they
// stay in step.
constexpr int kColunas = 6;

// Expects four counters indexed by status. The total is their sum, so a bed without a known status
// is not part of it.
QString TextoContagem(const int* c) {
  return QStringLiteral("Ocupados: %1    Interditados: %2    Inativos: %3    Disponíveis: %4    Total: %5")
      .arg(c[slOcupado])
      .arg(c[slInterditado])
      .arg(c[slInativo])
      .arg(c[slDisponivel])
      .arg(c[0] + c[1] + c[2] + c[3]);
}
}  // namespace

TfrmMapaLeitos::TfrmMapaLeitos(QWidget* AOwner) : TfrmModeloMdiChild(AOwner) {
  setWindowTitle(QStringLiteral("Mapa de leitos"));
  auto* layout = new QVBoxLayout(this);
  auto* filtros = new QWidget;
  TZQFormBuilder c(filtros);
  cbxSetor = c.ComboLivre(QStringLiteral("Setor:"), {}, 30);
  // The order of the entries is fixed: AplicaFiltro takes the index minus 1 as the status code, so
  // "Ocupado" stands for 0 and "Disponível" for 3.
  cbxStatus = c.ComboLivre(QStringLiteral("Status:"),
                           {QStringLiteral("Todos os status"), QStringLiteral("Ocupado"), QStringLiteral("Interditado"),
                            QStringLiteral("Inativo"), QStringLiteral("Disponível")},
                           16);
  btnAtualizar = c.Botao(QStringLiteral("Atualizar"));
  layout->addWidget(filtros);
  lblContagem = new QLabel(TextoContagem(FContagem));
  layout->addWidget(lblContagem);
  layout->addWidget(CriaLegendaLeitos());
  auto* rolagem = new QScrollArea;
  rolagem->setWidgetResizable(true);
  FConteudo = new QWidget;
  FLayoutQuartos = new QVBoxLayout(FConteudo);
  // The stretch must stay the last item: it pushes the rooms to the top, and MontaQuartos inserts
  // in front of it.
  FLayoutQuartos->addStretch(1);
  rolagem->setWidget(FConteudo);
  // Wide enough for a row of tiles beside the vertical scroll bar; the area itself takes no
  // focus, the tiles do.
  rolagem->setFocusPolicy(Qt::NoFocus);
  const QMargins m = FLayoutQuartos->contentsMargins();
  // A temporary grid is created just to ask for its width.
  const int largura = TZQTilesLeitos(kColunas, 1).sizeHint().width() + m.left() + m.right() +
                      rolagem->verticalScrollBar()->sizeHint().width() + 2 * rolagem->frameWidth();
  rolagem->setMinimumSize(std::max(960, largura), 420);
  layout->addWidget(rolagem, 1);

  // The sectors and the status index must be set before Atualiza is called below, because it reads
  // both boxes. The activated signal answers the user's choice alone, so filling the boxes starts
  // no query.
  CarregaSetores();
  cbxStatus->setCurrentIndex(0);
  connect(cbxSetor, &QComboBox::activated, this, [this] { Atualiza(); });
  connect(cbxStatus, &QComboBox::activated, this, [this] { AplicaFiltro(); });
  connect(btnAtualizar, &QPushButton::clicked, this, [this] { Atualiza(); });
  Atualiza();
}

void TfrmMapaLeitos::CarregaSetores() {
  cbxSetor->clear();
  // The value 0 stands for no restriction. The entry is added before the query, so it is still
  // there if the sectors cannot be read.
  cbxSetor->addItem(QStringLiteral("Todos os setores"), 0);
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(Connection(), kSetores, {}, &l, &erro))
    zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("os setores"), erro), this);
  for (const QVariantList& r : l.rows)
    cbxSetor->addItem(QStringLiteral("%1 - %2").arg(r.value(0).toInt()).arg(r.value(1).toString()), r.value(0).toInt());
  cbxSetor->setCurrentIndex(0);
}

// Sector 12 adds "(12)" to the procedure name; 0 adds nothing, and the procedure is called without
// an argument.
QString TfrmMapaLeitos::ConsultaDoMapa(int setor) {
  return Format(kMapa, {setor > 0 ? Format(QStringLiteral("(%d)"), {setor}) : QString()});
}

bool TfrmMapaLeitos::Atualiza() {
  const int setor = cbxSetor->currentData().toInt();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  zq::sql::Linhas l;
  QString erro;
  const bool ok = zq::sql::Selecionar(Connection(), ConsultaDoMapa(setor), {}, &l, &erro);
  // Restored before any message can appear, so the user does not answer a dialog under the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  FLeitos.clear();
  std::fill(std::begin(FContagem), std::end(FContagem), 0);
  if (!ok) {
    // Nothing is shown rather than statuses that may be old.
    lblContagem->setText(TextoContagem(FContagem));
    MontaQuartos({});
    zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("os status dos leitos"), erro), this);
    return false;
  }
  FLeitos.reserve(l.rows.size());
  QList<std::pair<int, QString>> quartos;
  for (const QVariantList& r : l.rows) {
    // A NULL status becomes -1: the bed is shown while no status filter is set, but it enters none
    // of the counters.
    const int quarto = r.value(0).toInt(), status = r.value(4).isNull() ? -1 : r.value(4).toInt();
    // Compares with the previous room only, so the rows of a room must come together: 1, 1, 2
    // gives two rooms, but 1, 2, 1 would give three.
    if (quartos.isEmpty() || quartos.last().first != quarto) quartos << std::pair{quarto, r.value(1).toString()};
    FLeitos << TLeitoMapa{quarto, r.value(1).toString(), TTileLeito{r.value(2).toInt(), r.value(3).toString(), status}};
    if (status >= 0 && status < 4) ++FContagem[status];
  }
  lblContagem->setText(TextoContagem(FContagem));
  // The grids must exist before AplicaFiltro fills them. It also runs when they were kept, since
  // their tiles still hold the old statuses.
  MontaQuartos(quartos);
  AplicaFiltro();
  return true;
}

// The room widgets are kept while the rooms stay the same, so that a refresh only repaints.
void TfrmMapaLeitos::MontaQuartos(const QList<std::pair<int, QString>>& quartos) {
  // The numbers must match in the same order; 101, 102 against 102, 101 rebuilds everything.
  bool iguais = quartos.size() == FQuartos.size();
  for (int i = 0; iguais && i < quartos.size(); ++i) iguais = FQuartos[i].Quarto == quartos[i].first;
  if (iguais) return;
  // Deleting a widget also takes it out of the layout, so the stretch alone remains.
  for (const TQuartoMapa& q : FQuartos) {
    delete q.Titulo;
    delete q.Tiles;
  }
  FQuartos.clear();
  for (const auto& [quarto, nome] : quartos) {
    TQuartoMapa q;
    q.Quarto = quarto;
    // A name that only repeats the number is left out, which avoids "Quarto 101 - 101".
    q.Titulo = new QLabel(nome.trimmed().isEmpty() || nome.trimmed() == QString::number(quarto)
                              ? QStringLiteral("Quarto %1").arg(quarto)
                              : QStringLiteral("Quarto %1 - %2").arg(quarto).arg(nome.trimmed()));
    q.Tiles = new TZQTilesLeitos(kColunas, 1);
    // With the stretch alone the count is 1 and the first title goes to 0; after one room it is 3
    // and the next title goes to 2.
    const int n = int(FLayoutQuartos->count()) - 1;  // before the stretch
    FLayoutQuartos->insertWidget(n, q.Titulo);
    FLayoutQuartos->insertWidget(n + 1, q.Tiles);
    // The index is looked up in the tiles shown at that moment, because the filter changes which
    // bed an index means.
    connect(q.Tiles, &TZQTilesLeitos::ativado, this, [this, tiles = q.Tiles, quarto](int i) {
      AbreLeito(quarto, tiles->Tiles().value(i).Leito);
    });
    FQuartos << q;
  }
}

void TfrmMapaLeitos::AplicaFiltro() {
  const int filtro = cbxStatus->currentIndex() - 1;  // -1: every status
  QHash<int, QList<TTileLeito>> porQuarto;
  for (const TLeitoMapa& l : FLeitos)
    if (filtro < 0 || l.Tile.Status == filtro) porQuarto[l.Quarto] << l.Tile;
  // A room with no matching bed is hidden, not removed, so another filter can bring it back
  // without a query.
  for (const TQuartoMapa& q : FQuartos) {
    const QList<TTileLeito> tiles = porQuarto.value(q.Quarto);
    q.Tiles->SetTiles(tiles);
    q.Titulo->setVisible(!tiles.isEmpty());
    q.Tiles->setVisible(!tiles.isEmpty());
  }
}

// Judges by the tiles and not by isVisible, which is false for every widget while the window
// itself is not shown.
QList<TfrmMapaLeitos::TQuartoMapa> TfrmMapaLeitos::QuartosVisiveis() const {
  QList<TQuartoMapa> r;
  for (const TQuartoMapa& q : FQuartos)
    if (!q.Tiles->Tiles().isEmpty()) r << q;
  return r;
}

void TfrmMapaLeitos::AbreLeito(int quarto, int leito) {
  auto* f = new TfrmCadLeito(this);
  // The room has to be accepted before a bed of it can be opened; if it is refused, the form still
  // appears, without the bed.
  if (f->EscolheQuarto(quarto)) f->AbreLeito(leito);
  f->ShowModal();
  // The bed may have been changed in the form, so statuses and counts are read again.
  Atualiza();
}
