#pragma once
// TfrmCadUsuarios: the suite's users (USUARIO): sub-stock, sector, the systems each may
// enter, the super-user right in the running system, the maker's default user and the
// clearing of a forgotten password (an audited event). Only super users open it; the maker's
// default user is never changed here.

#include "forms/uModeloCadastro.h"

#include <QCheckBox>
#include <QList>

class TfrmCadUsuarios : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadUsuarios(QWidget* AOwner = nullptr);

  // The systems of the suite, in the order their boxes and SISTEMA_PERMITIDO list them.
  static const QList<int>& Sistemas();
  // The numbers of a SISTEMA_PERMITIDO text: each run ended by ";" that is a number; the
  // rest (a trailing run without ";", text that is no number) is ignored.
  static QList<int> GetSistemasPermitidos(const QString& texto);
  // SISTEMA_PERMITIDO for the checked systems, in the boxes' order, followed by the numbers
  // of systems without a box that the row held (`outros`).
  static QString MontaSistemasPermitidos(const QList<int>& marcados, const QList<int>& outros = {});

  void ZQDBEdtBtn1Exit() override;
  bool BitBtn1Click() override;
  void BitBtnLimparSenhaClick();

  TZQLockup* lkpSubestoque;
  TZQLockup* lkpSetor;
  QList<QCheckBox*> chkSistemas;  // in the order of Sistemas()
  QCheckBox* chkSuperUsuario;
  QCheckBox* chkUsuarioPadrao;
  QPushButton* BitBtnLimparSenha;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;

 private:
  // The code held by FL_ZQ_USER (0: none); *ok false when it could not be read.
  int UsuarioPadraoZQ(bool* ok) const;
  void AplicaRegrasDaChave();
  void LimpaCaixas();
  QList<int> SistemasMarcados() const;
  QList<int> FSistemasLidos;   // numbers of the boxes' systems the row held
  QList<int> FOutrosSistemas;  // numbers of other systems the row held
  bool FSuperLido = false;
  QString FFalhaConfiguracao;  // why the configuration values could not be written
};
