#pragma once
// TfrmMapaLeitos: the bed map. Every bed of a chosen sector, or of the whole hospital, as
// tiles grouped by room with the icons of their status, a count per status at the top and a
// filter by status. A refresh reads every current status in one query
// (PP_INT_GET_STATUS_ATUAL_LEITOS); the filter works on what was read. Double-clicking a
// tile opens that bed in TfrmCadLeito, and the map is read again when it closes.

#include "ZQPainelLeitos.h"
#include "forms/ZQControls.h"
#include "forms/uModeloMdiChild.h"

#include <QLabel>
#include <QPushButton>

class QVBoxLayout;

class TfrmMapaLeitos : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmMapaLeitos(QWidget* AOwner = nullptr);

  // The tiles of one room on the map.
  struct TQuartoMapa {
    int Quarto = 0;
    QLabel* Titulo = nullptr;  // "Quarto 101 - ENFERMARIA A"
    zq::estrutura::TZQTilesLeitos* Tiles = nullptr;
  };

  TZQComboBox* cbxSetor;   // "Todos os setores" or one sector
  TZQComboBox* cbxStatus;  // "Todos os status" or one status
  QPushButton* btnAtualizar;
  QLabel* lblContagem;     // the count per status of the sector chosen

  // Reads the statuses again (one query); false when they could not be read (told).
  bool Atualiza();
  // That query, for one sector (> 0) or all.
  static QString ConsultaDoMapa(int setor);
  // Beds of the chosen sector in that status (TStatusLeito) as last read.
  int Contagem(int status) const { return status >= 0 && status < 4 ? FContagem[status] : 0; }
  // The rooms shown, in order: those with a bed passing the filter.
  QList<TQuartoMapa> QuartosVisiveis() const;
  // Opens the bed in its screen (modal), then reads the map again.
  void AbreLeito(int quarto, int leito);

 private:
  struct TLeitoMapa {
    int Quarto;
    QString NmQuarto;
    zq::estrutura::TTileLeito Tile;
  };
  void CarregaSetores();
  void AplicaFiltro();
  void MontaQuartos(const QList<std::pair<int, QString>>& quartos);

  QList<TLeitoMapa> FLeitos;  // every bed read, in room and bed order
  QList<TQuartoMapa> FQuartos;
  QWidget* FConteudo;
  QVBoxLayout* FLayoutQuartos;
  int FContagem[4] = {0, 0, 0, 0};
};
