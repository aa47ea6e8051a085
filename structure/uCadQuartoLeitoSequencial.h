#pragma once
// TfrmCadQuartoLeitoSequencial: many rooms at once, and optionally the same beds in each,
// from numeric sequences (initial value, final value, step). All rooms of a run get the same
// room type, inpatient sector and medical area; beds are activated from the registration date.
//
// A run is one transaction: it is refused before anything is written when one of its room
// numbers exists already (the first such number is named), and a failure while writing
// leaves no room, bed, status or log of the run behind.

#include "ZQEstruturaServices.h"
#include "ZQLockupsEstrutura.h"
#include "ZQPainelLeitos.h"
#include "forms/uModeloMdiChild.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

struct TInfo_Quarto {
  int QINICIAL = 0, QFINAL = 0, QINTERVALO = 0;
};
struct TInfo_Leito {
  int LINICIAL = 0, LFINAL = 0, LINTERVALO = 0;
  QString FTP_LEITO;  // 'I', 'O' or 'R'; empty when no beds are generated
};
struct TResulCountQL {
  int TOTALQUARTO = 0;  // rooms created
  int TOTALLEITO = 0;   // beds created in the last room handled
};

class TfrmCadQuartoLeitoSequencial : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmCadQuartoLeitoSequencial(QWidget* AOwner = nullptr);

  // At most this many rooms, and beds in all, in one run.
  static constexpr int kMaxQuartos = 500, kMaxLeitos = 5000;

  TZQDataSet* ZQDataSet1;  // the in-memory record the lookups write into
  zq::estrutura::TLockupsQuarto lookups;
  TZQEdit* edtQuartoInicial;
  TZQEdit* edtQuartoFinal;
  TZQEdit* edtQuartoIntervalo;
  QCheckBox* CheckBox1;  // "Gerar leitos para os quartos."
  TZQEdit* edtLeitoInicial;
  TZQEdit* edtLeitoFinal;
  TZQEdit* edtLeitoIntervalo;
  TZQComboBox* cbxTipoLeito;
  TZQMaskEdit* edtDataCadastro;  // "Dt. cadastro:", the default user's back-dating
  zq::estrutura::TZQPainelLeitos* PainelQuartos;  // "[ Quartos ]"
  zq::estrutura::TZQPainelLeitos* PainelLeitos;   // "[ Leitos ]" of the selected room
  QLabel* lblTotalQuartos;
  QLabel* lblTotalLeitos;
  QPushButton* BitBtn1;  // "Gerar"

  void BitBtn1Click();
  void CheckBox1Click();
  const TResulCountQL& Resultado() const { return FResultado; }

 private:
  bool PossoGravarQuarto(TInfo_Quarto& q);
  bool PossoGravarLeito(TInfo_Leito& l);
  bool PossoGerar(const TInfo_Quarto& q, const TInfo_Leito& l);
  bool GerarQuartos(const TInfo_Quarto& q, const TInfo_Leito& l, TResulCountQL& r, QString* erro);
  int GerarLeitos(int quarto, const TInfo_Leito& l);  // -1 on failure
  void FormataInteiro(TZQEdit* edit);
  void AtualizaGrid();
  void AtualizaLeitos();  // the beds of the selected room tile
  int Chave(TZQLockup* l) const;
  bool Recusa(const QString& mensagem, QWidget* campo);

  zq::estrutura::TZQEstruturaServices FEstrutura;
  TResulCountQL FResultado;
  bool FUsuarioPadrao = false;
  QDateTime FDataCadastro;  // of the run being generated; invalid: now
};
