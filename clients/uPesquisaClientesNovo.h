#pragma once
// TfrmPesquisaClientesNovo: the modal client search. The user types a first name and/or the
// surname (the last word of the name); the patient search procedure of the mode lists the
// candidates, each with a card of its details under it; the chosen client's code (and stay)
// goes into the caller's controls.

#include "forms/ZQControls.h"
#include "data/ZQDataSet.h"
#include "forms/uModeloMdiChild.h"
#include "uPesquisaClientesSQL.h"
#include "data/zqtypes.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

class QLabel;
class QStandardItemModel;
class QTreeView;

class TfrmPesquisaClientesNovo : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  // Sexo: 0 male, 1 female, any other value both. TpPesquisa picks the mode and caption.
  TfrmPesquisaClientesNovo(QWidget* AOwner, QWidget* ResultCtrlCD_CLIENTE, QWidget* ResultCtrlCD_INTERNACAO,
                           int TpPesquisa, int Sexo, bool ChamarFormCadastro, const QString& Observacao,
                           TStatusClientePesquisa StatusCliente, TTipoRegistroCadastro TPRegistro);
  ~TfrmPesquisaClientesNovo() override;

  // Builds the search, shows it modally and returns once it is closed; OnCadastroChamado,
  // when given, is called instead of opening the client form.
  static void Create(QWidget* AOwner, QWidget* ResultCtrlCD_CLIENTE, QWidget* ResultCtrlCD_INTERNACAO,
                     int TpPesquisa, int Sexo, bool ChamarFormCadastro, const QString& Observacao,
                     TStatusClientePesquisa StatusCliente, TTipoRegistroCadastro TPRegistro,
                     std::function<void(QObject* sender)> OnCadastroChamado = {});

  // Runs the search (again only when the statement or its values changed).
  void PesquisaCliente();
  // Writes the chosen row into the caller's controls and closes; without a control to write
  // to (opened from the menu) opens the chosen client in the client form first. With no row,
  // the focus goes to "Cadastrar o cliente" when it is offered.
  void EncerraPesquisa();

  // Called instead of opening the client form (sender: this form).
  std::function<void(QObject* sender)> OnCadastroChamado;

  QString TipoPesquisa() const { return FTipoPesquisa; }
  QString SexoPesquisa() const { return FSexoPesquisa; }
  TZQDataSet* Resultado() const { return FResultado; }
  // The client of the current row of the grid (0 when none).
  int ClienteAtual() const;

  TZQEdit* edtNome;
  TZQEdit* edtSobrenome;
  QPushButton* btnPesquisar;
  QTreeView* grdClientes;
  QLabel* lblObservacao;
  QLabel* lblLimite;
  QPushButton* btnCadastrar;
  QPushButton* btnFechar;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void btnPesquisarClick();
  void btnCadastrarClick();
  void MontaGrade();
  static void EscreveResultado(QWidget* control, const QVariant& value);

  QString FTipoPesquisa;
  QString FSexoPesquisa;
  TStatusClientePesquisa FStatusPesquisa;
  TTipoRegistroCadastro FTipoRegistro;
  QPointer<QWidget> FResultCtrlCD_CLIENTE;
  QPointer<QWidget> FResultCtrlCD_INTERNACAO;
  bool FFormCadastro;
  TZQDataSet* FResultado;
  QString FChavePesquisa;  // the statement and values of the rows shown
  QStandardItemModel* FModelo;
};
