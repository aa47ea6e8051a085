#pragma once
// TfrmCadContaBancaria: the hospital's bank accounts (CONTABAN). The account at bank 9999,
// the hospital's cash, is the one cash account: it has no agency, number, opening date or
// limit, and a second one is refused. The balance is typed once, on a new account; the three
// derived balances follow it.

#include "forms/uModeloCadastro.h"

class TfrmCadContaBancaria : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadContaBancaria(QWidget* AOwner = nullptr);

  // Whether an account other than `cod` is the cash account.
  TZQVerificacao BancoCaixaJaCadastrado(int cod);

  TZQLockup* lkpBanco;
  TZQDBEdit* edtAgencia;
  TZQDBEdit* edtDigitoAgencia;
  TZQDBEdit* edtNumeroConta;
  TZQDBEdit* edtDigitoConta;
  TZQDBEdit* edtNomeAgencia;
  TZQDBEdit* edtDataAbertura;
  TZQDBEdit* edtLimite;
  TZQDBEdit* edtSaldo;
  TZQDBEdit* edtSaldoInicial;
  TZQDBEdit* edtSaldoAtual;
  TZQDBEdit* edtSaldoAtualInicial;
  TZQDBCheckBox* chkCaixa;

  void ZQDBEdtBtn1Exit() override;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;

 private:
  QList<TZQDBEdit*> CamposDeConta() const;
  void BancoEncontrado(bool found);
  void CopiaSaldo();
};
