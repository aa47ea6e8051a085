#pragma once
// The inpatient-structure services: what the sector, room, bed and generator screens ask
// about sectors, rooms and beds (stays, interdictions, bed status) and the writes that keep
// the bed status history, the room log and the sectors' inpatient settings.
//
// Bed status at a moment is decided by the database (PP_INT_STATUS_LEITO): occupied by a
// stay, else interdicted, else inactive (its latest activation row up to then deactivates
// it, or it has none), else available. Activation rows live in INT_STATUS_LEITOS.
//
// Writes run on the services' connection and join a transaction already open there (the
// screens' saves), so a failure rolls back with the rest of the user's action. Questions
// answer with a TZQVerificacao: Falhou() when they could not be asked (LastError tells why).

#include "data/ZQBaseServices.h"
#include "data/zqtypes.h"

#include <QDateTime>
#include <QString>

namespace zq::estrutura {

enum TStatusLeito { slOcupado = 0, slInterditado = 1, slInativo = 2, slDisponivel = 3 };
// "OCUPADO", "INTERDITADO", "INATIVO", "DISPONIVEL"; "" for anything else.
QString TextoStatusLeito(int status);
// The ordinal of a status text; -1 for an unknown text.
int StatusLeitoDoTexto(const QString& texto);

// A bed's interdiction at a moment (the first member tells whether there is one).
struct TItemInterditado {
  bool Interditado = false;
  QDateTime Inicio;
  QString Motivo;
};

class TZQEstruturaServices : public TZQBaseServices {
 public:
  // Kind tmSetor: the sector `codigo` (leito -1); tmQuartoLeito: the room `codigo` (leito -1)
  // or its bed `leito`. ComLinhas(): used in a stay / ever interdicted.
  TZQVerificacao ItemMovimentouInternacao(TTipoMovimento tipo, int codigo, int leito);
  TZQVerificacao ItemJaInterditado(TTipoMovimento tipo, int codigo, int leito);
  // The bed's interdiction at that moment; *ok false when it could not be read.
  TItemInterditado ItemInterditadoNaData(TTipoMovimento tipo, const QDateTime& momento, int quarto, int leito,
                                         bool* ok = nullptr);
  // The bed's status at that moment (TStatusLeito); -1 when it could not be read.
  int GetStatusLeito(int quarto, int leito, const QDateTime& momento);

  // Makes the bed active from `data` (an invalid date: now; a date before the bed's latest
  // status row: now, so that history stays in order). Writes nothing when it is active already.
  bool AtivaLeito(int quarto, int leito, const QDateTime& data = {});
  // Makes the bed inactive now; refuses an occupied bed (LastError tells). Writes nothing
  // when it is inactive already.
  bool DesativaLeito(int quarto, int leito);
  // Every active bed of the sector's rooms / of the room made inactive now; refuses when one
  // of them is occupied.
  bool InativaLeitosDoSetor(int setor);
  bool InativaLeitosDoQuarto(int quarto);

  // Records the room's configuration as of `data` (invalid: now).
  bool AtualizaQuartoLog(int quarto, int tipoQuarto, int especialidade, int setor, const QDateTime& data = {});
  // Counts the sector's active rooms and their beds (QT_QUARTOS, QT_LEITOS); a sector with
  // active rooms is an inpatient sector used in billing.
  bool AjustaSetorParaInternamento(int setor);

  // Occupied beds now of a sector / a room; -1 when they could not be counted.
  int LeitosOcupadosDoSetor(int setor);
  int LeitosOcupadosDoQuarto(int quarto);

 private:
  bool inativaLeitos(const QString& ondeLeitos);
  TZQVerificacao existe(const QString& sql, const QVariantList& args);
};

}  // namespace zq::estrutura
