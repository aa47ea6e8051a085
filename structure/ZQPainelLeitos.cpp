/*
 * Draws beds or rooms as a grid of fixed-size tiles and turns mouse and keyboard input into
 * signals. The owner hands over a list through SetTiles. RetanguloDoTile is the one place that
 * maps an index to a rectangle, and painting, hit testing and scrolling rely on it. Input changes
 * the selection through Seleciona, while opening a tile or asking for its menu is only signalled,
 * with the index, for the owner to act on. The tile widget sizes itself to its content, and the
 * scroll area around it shows a window on that size. The legend reuses the tiles' icon painter, so
 * both show the same shapes.
 */
#include "ZQPainelLeitos.h"

#include "ZQEstruturaServices.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace zq::estrutura {

namespace {
// In pixels. Neighbouring tiles start 154 apart across and 48 apart down, the tile plus one
// margin.
constexpr int kLargura = 150, kAltura = 44, kMargem = 4;

// Occupied: a person (head and shoulders) on red. Interdicted: a cross in a square on
// orange. Inactive: a bar in a circle on grey. Available: a tick in a circle on green.
}  // namespace

// Works in the largest square centred in the rectangle, with its measures mostly fractions of the
// side, so one routine serves the 36 pixel tile icon and the 20 pixel legend icon. The white
// stroke is a ninth of the side, 4 for a tile, and never thinner than 1.5. The painter's state is
// saved and restored, so callers keep their own pen and brush.
void DesenhaIconeStatus(QPainter& p, const QRectF& r, int status) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = std::min(r.width(), r.height());
  const QRectF q(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
  QPen traco(Qt::white, std::max<qreal>(1.5, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (status) {
    case slOcupado: {
      p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
      p.setBrush(QColor(0xc6, 0x28, 0x28));
      p.drawRoundedRect(q.adjusted(1, 1, -1, -1), s / 6, s / 6);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(q.center().x(), q.top() + s * 0.35), s * 0.16, s * 0.16);
      QPainterPath corpo;
      corpo.moveTo(q.left() + s * 0.22, q.bottom() - s * 0.12);
      corpo.quadTo(q.center().x(), q.top() + s * 0.42, q.right() - s * 0.22, q.bottom() - s * 0.12);
      corpo.closeSubpath();
      p.drawPath(corpo);
      break;
    }
    case slInterditado: {
      p.setPen(QPen(QColor(0x80, 0x40, 0x00), 1));
      p.setBrush(QColor(0xef, 0x8c, 0x00));
      p.drawRect(q.adjusted(1, 1, -1, -1));
      p.setPen(traco);
      const QRectF x = q.adjusted(s * 0.27, s * 0.27, -s * 0.27, -s * 0.27);
      p.drawLine(x.topLeft(), x.bottomRight());
      p.drawLine(x.topRight(), x.bottomLeft());
      break;
    }
    case slInativo: {
      p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
      p.setBrush(QColor(0x8a, 0x8a, 0x8a));
      p.drawEllipse(q.adjusted(1, 1, -1, -1));
      p.setPen(traco);
      p.drawLine(QPointF(q.left() + s * 0.27, q.center().y()), QPointF(q.right() - s * 0.27, q.center().y()));
      break;
    }
    case slDisponivel: {
      p.setPen(QPen(QColor(0x10, 0x60, 0x20), 1));
      p.setBrush(QColor(0x2e, 0x9d, 0x3e));
      p.drawEllipse(q.adjusted(1, 1, -1, -1));
      p.setPen(traco);
      QPainterPath v;
      v.moveTo(q.left() + s * 0.27, q.center().y() + s * 0.02);
      v.lineTo(q.left() + s * 0.43, q.bottom() - s * 0.3);
      v.lineTo(q.right() - s * 0.25, q.top() + s * 0.3);
      p.setBrush(Qt::NoBrush);
      p.drawPath(v);
      break;
    }
    // A status outside the four, such as -1 for unknown, gets an empty dashed square.
    default:
      p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(q.adjusted(1, 1, -1, -1));
  }
  p.restore();
}

// The number of columns must be above zero, since the layout divides by it.
TZQTilesLeitos::TZQTilesLeitos(int colunas, int linhas, QWidget* parent)
    : QWidget(parent), FColunas(colunas), FLinhas(linhas) {
  setFocusPolicy(Qt::StrongFocus);
}

QSize TZQTilesLeitos::sizeHint() const {
  // Rounds the rows up and keeps at least the configured number: 23 tiles in 4 columns give (23 +
  // 3) / 4 = 6 rows, while 3 tiles in a panel of 5 rows still take 5.
  const int linhas = std::max(FLinhas, static_cast<int>((FTiles.size() + FColunas - 1) / FColunas));
  return {FColunas * (kLargura + kMargem) + kMargem, linhas * (kAltura + kMargem) + kMargem};
}

void TZQTilesLeitos::SetTiles(const QList<TTileLeito>& tiles) {
  // A refresh that finds the same beds in the same states keeps the tiles as they are.
  if (tiles == FTiles) return;
  const bool outroTamanho = tiles.size() != FTiles.size();
  FTiles = tiles;
  // A changed list puts the selection back on the first tile, without emitting selecionado.
  FSelecionado = FTiles.isEmpty() ? -1 : 0;
  if (outroTamanho) {
    // The scroll area does not resize this widget, so it does so itself. The minimum goes first,
    // or a shrinking list would be held at the old, larger minimum.
    setMinimumSize(sizeHint());
    resize(sizeHint());
  }
  update();
}

void TZQTilesLeitos::Seleciona(int indice) {
  // -1 is accepted and clears the selection. Choosing the tile already selected emits nothing.
  if (indice < -1 || indice >= FTiles.size() || indice == FSelecionado) return;
  FSelecionado = indice;
  update();
  // The tile chosen by the keyboard is scrolled into view in every scroll area around it.
  if (indice >= 0) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(w);
      if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
      const QRect r = RetanguloDoTile(indice);
      const QPoint c = mapTo(area->widget(), r.center());
      // The margins are half a tile plus the gap (79 and 26), so the whole tile comes into view
      // and not just its centre.
      area->ensureVisible(c.x(), c.y(), r.width() / 2 + kMargem, r.height() / 2 + kMargem);
    }
  }
  Q_EMIT selecionado(indice);
}

QRect TZQTilesLeitos::RetanguloDoTile(int i) const {
  // Tiles fill row by row. With 4 columns, index 5 is column 1 of row 1, at x = 4 + 154 = 158 and
  // y = 4 + 48 = 52.
  return {kMargem + (i % FColunas) * (kLargura + kMargem), kMargem + (i / FColunas) * (kAltura + kMargem), kLargura,
          kAltura};
}

int TZQTilesLeitos::TileEm(const QPoint& p) const {
  for (int i = 0; i < FTiles.size(); ++i)
    if (RetanguloDoTile(i).contains(p)) return i;
  // Reached for a point in the gap between tiles or beyond the last one.
  return -1;
}

void TZQTilesLeitos::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < FTiles.size(); ++i) {
    const QRect r = RetanguloDoTile(i);
    // The selection shows while the tiles have the focus: the tile Enter would open.
    const bool foco = i == FSelecionado && hasFocus();
    p.setPen(foco ? QPen(palette().highlight().color(), 3) : QPen(palette().mid().color(), 1));
    p.setBrush(foco ? QBrush(palette().highlight().color().lighter(185)) : palette().base());
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.setPen(palette().text().color());
    if (!FComIcones) {
      p.drawText(r.adjusted(6, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, FTiles[i].Texto);
      continue;
    }
    DesenhaIconeStatus(p, QRectF(r.left() + 4, r.top() + 4, kAltura - 8, kAltura - 8), FTiles[i].Status);
    p.setPen(palette().text().color());
    // The text starts where the icon's square ends, which leaves 104 by 40 pixels for the wrapped
    // name and the status line below it.
    const QRect texto(r.left() + kAltura, r.top() + 2, r.width() - kAltura - 2, r.height() - 4);
    p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               FTiles[i].Texto + QLatin1Char('\n') + TextoStatusLeito(FTiles[i].Status));
  }
}

// Any button selects, and a press between tiles leaves the selection alone.
void TZQTilesLeitos::mousePressEvent(QMouseEvent* e) {
  const int i = TileEm(e->position().toPoint());
  if (i >= 0) Seleciona(i);
  QWidget::mousePressEvent(e);
}

// The base handler is not called, as it would treat the double click as another press. The first
// press has already selected the tile.
void TZQTilesLeitos::mouseDoubleClickEvent(QMouseEvent* e) {
  const int i = TileEm(e->position().toPoint());
  if (i >= 0) Q_EMIT ativado(i);
}

void TZQTilesLeitos::contextMenuEvent(QContextMenuEvent* e) {
  if (e->reason() != QContextMenuEvent::Mouse) {
    // From the keyboard: the menu of the selected tile, shown on it.
    const int i = FSelecionado;
    const QRect r = i >= 0 ? RetanguloDoTile(i) : QRect();
    Q_EMIT menuPedido(i, mapToGlobal(i >= 0 ? r.center() : QPoint(kMargem, kMargem)));
    return;
  }
  // The tile under the pointer is selected before the menu shows.
  const int i = TileEm(e->pos());
  if (i >= 0) Seleciona(i);
  Q_EMIT menuPedido(i, e->globalPos());
}

void TZQTilesLeitos::keyPressEvent(QKeyEvent* e) {
  const int n = int(FTiles.size());
  // Ctrl and Alt combinations are left to the base class, and so is every key while there are no
  // tiles.
  if (n == 0 || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(e);
    return;
  }
  const int atual = std::max(FSelecionado, 0);
  int novo = -1;
  switch (e->key()) {
    case Qt::Key_Left: novo = atual - 1; break;
    case Qt::Key_Right: novo = atual + 1; break;
    // Up and Down move by a whole row. With 4 columns and 6 tiles, Down from index 3 gives 7,
    // which is out of range, so nothing moves.
    case Qt::Key_Up: novo = atual - FColunas; break;
    case Qt::Key_Down: novo = atual + FColunas; break;
    case Qt::Key_Home: novo = 0; break;
    case Qt::Key_End: novo = n - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (FSelecionado >= 0) Q_EMIT ativado(FSelecionado);
      return;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  // A move past the first or the last tile stays where it is.
  if (novo >= 0 && novo < n) Seleciona(novo);
}

// Gives the keyboard a starting tile when none is selected, then repaints, because the highlight
// depends on the focus.
void TZQTilesLeitos::focusInEvent(QFocusEvent* e) {
  if (FSelecionado < 0 && !FTiles.isEmpty()) FSelecionado = 0;
  update();
  QWidget::focusInEvent(e);
}

void TZQTilesLeitos::focusOutEvent(QFocusEvent* e) {
  update();
  QWidget::focusOutEvent(e);
}

TZQPainelLeitos::TZQPainelLeitos(int colunas, int linhas, QWidget* parent) : QScrollArea(parent) {
  FTiles = new TZQTilesLeitos(colunas, linhas);
  // The scroll area takes ownership of the tiles here.
  setWidget(FTiles);
  setWidgetResizable(false);
  setFocusProxy(FTiles);
  const QSize s = FTiles->sizeHint();
  // Leaves room for the vertical scroll bar, so that its appearance does not cover the last column
  // or call up a horizontal one.
  setMinimumSize(s.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), s.height() + 2 * frameWidth());
}

QWidget* CriaLegendaLeitos(QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  const std::pair<int, const char*> itens[] = {
      {slOcupado, "Ocupado"}, {slInativo, "Inativo"}, {slInterditado, "Interditado"}, {slDisponivel, "Disponível"}};
  for (const auto& [status, texto] : itens) {
    auto* icone = new QLabel(w);
    const qreal dpr = w->devicePixelRatioF();
    // The pixmap holds physical pixels and is told its ratio before painting, so drawing in 20 by
    // 20 logical units fills it sharply. At a ratio of 2 it is 40 by 40.
    QPixmap pm(QSize(20, 20) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DesenhaIconeStatus(p, QRectF(0, 0, 20, 20), status);
    // Painting must end before the pixmap is handed to the label.
    p.end();
    icone->setPixmap(pm);
    l->addWidget(icone);
    l->addWidget(new QLabel(QString::fromUtf8(texto), w));
    l->addSpacing(12);
  }
  l->addStretch();
  return w;
}

}  // namespace zq::estrutura
