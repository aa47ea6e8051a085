#pragma once
// The bed tiles: beds drawn as tiles in rows of a fixed number of columns (a scroll bar
// beyond the visible rows), each with the icon of its status and the status written beside
// it; the legend of the four icons. Icons are painted, so they stay sharp at any scale, and
// differ in shape as well as colour.

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace zq::estrutura {

// The icon of a bed status (TStatusLeito) inside the rectangle.
void DesenhaIconeStatus(QPainter& p, const QRectF& r, int status);

struct TTileLeito {
  int Leito = 0;
  QString Texto;   // "1 - JANELA"
  int Status = -1; // TStatusLeito; -1 unknown
  bool operator==(const TTileLeito&) const = default;
};

class TZQTilesLeitos : public QWidget {
  Q_OBJECT
 public:
  TZQTilesLeitos(int colunas, int linhas, QWidget* parent = nullptr);
  void SetTiles(const QList<TTileLeito>& tiles);
  const QList<TTileLeito>& Tiles() const { return FTiles; }
  int Selecionado() const { return FSelecionado; }  // index, -1 none
  void Seleciona(int indice);
  // The tile under a point of this widget; -1 when none.
  int TileEm(const QPoint& p) const;
  QRect RetanguloDoTile(int indice) const;
  QSize sizeHint() const override;
  // Tiles without the status icon (rooms).
  void SetComIcones(bool on) { FComIcones = on; update(); }

 Q_SIGNALS:
  void selecionado(int indice);
  void ativado(int indice);                              // double click, Enter or Space
  void menuPedido(int indice, const QPoint& global);     // right click over a tile (or -1), menu key

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  // Arrows and Home/End move the selection; Enter and Space open the tile.
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int FColunas, FLinhas;
  QList<TTileLeito> FTiles;
  int FSelecionado = -1;
  bool FComIcones = true;
};

// The tiles inside a scroll area sized for colunas × linhas tiles; the focus goes to the tiles.
class TZQPainelLeitos : public QScrollArea {
  Q_OBJECT
 public:
  TZQPainelLeitos(int colunas, int linhas, QWidget* parent = nullptr);
  TZQTilesLeitos* Tiles() const { return FTiles; }

 private:
  TZQTilesLeitos* FTiles;
};

// The four icons with "Ocupado", "Inativo", "Interditado", "Disponível".
QWidget* CriaLegendaLeitos(QWidget* parent = nullptr);

}  // namespace zq::estrutura
