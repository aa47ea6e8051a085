#include "uMsgClienteJaCadastrado.h"

#include "forms/ZQModal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* Caixa(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

TfrmMsgClienteJaCadastrado::TfrmMsgClienteJaCadastrado(QWidget* AOwner, const TDetalhesCliente& Detalhes,
                                                       const QString& Msg)
    : QDialog(AOwner) {
  setWindowTitle(QStringLiteral("Cliente já cadastrado"));
  auto* layout = new QVBoxLayout(this);
  lblMensagem = new QLabel(this);
  lblMensagem->setWordWrap(true);
  QFont negrito = lblMensagem->font();
  negrito.setBold(true);
  lblMensagem->setFont(negrito);
  lblMensagem->setText(Msg.trimmed().isEmpty() ? QStringLiteral("Cliente já cadastrado, verifique") : Msg);
  layout->addWidget(lblMensagem);

  auto* form = new QFormLayout;
  layout->addLayout(form);
  edtCodigo = Caixa(this);
  edtNome = Caixa(this);
  edtPai = Caixa(this);
  edtMae = Caixa(this);
  edtEndereco = Caixa(this);
  edtBairro = Caixa(this);
  edtCdCidade = Caixa(this);
  edtNmCidade = Caixa(this);
  edtProntuario = Caixa(this);
  edtDtNascimento = Caixa(this);
  auto* cidade = new QHBoxLayout;
  edtCdCidade->setMaximumWidth(edtCdCidade->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9);
  cidade->addWidget(edtCdCidade);
  cidade->addWidget(edtNmCidade);
  form->addRow(QStringLiteral("Código:"), edtCodigo);
  form->addRow(QStringLiteral("Nome:"), edtNome);
  form->addRow(QStringLiteral("Data nasc.:"), edtDtNascimento);
  form->addRow(QStringLiteral("Nome do pai:"), edtPai);
  form->addRow(QStringLiteral("Nome do mãe:"), edtMae);
  form->addRow(QStringLiteral("Endereço:"), edtEndereco);
  form->addRow(QStringLiteral("Bairro:"), edtBairro);
  form->addRow(QStringLiteral("Cidade:"), cidade);
  form->addRow(QStringLiteral("Prontuário:"), edtProntuario);

  edtCodigo->setText(QString::number(Detalhes.Codigo));
  edtNome->setText(Detalhes.Nome);
  edtEndereco->setText(Detalhes.Endereco);
  edtBairro->setText(Detalhes.Bairro);
  edtCdCidade->setText(QString::number(Detalhes.CdCidade));
  edtNmCidade->setText(Detalhes.NmCidade);
  // A legal entity has no birth, parents or medical record.
  if (!Detalhes.PessoaJuridica) {
    edtDtNascimento->setText(Detalhes.DtNascimento.toString(QStringLiteral("dd/MM/yyyy")));
    edtPai->setText(Detalhes.Pai);
    edtMae->setText(Detalhes.Mae);
    edtProntuario->setText(Detalhes.Prontuario);
  }
  for (QLineEdit* e : {edtDtNascimento, edtPai, edtMae, edtProntuario}) {
    e->setVisible(!Detalhes.PessoaJuridica);
    form->setRowVisible(e, !Detalhes.PessoaJuridica);
  }

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOk);
  layout->addLayout(botoes);
  resize(520, sizeHint().height());
}

void TfrmMsgClienteJaCadastrado::Create(QWidget* AOwner, const TDetalhesCliente& Detalhes, const QString& Msg) {
  TfrmMsgClienteJaCadastrado notice(AOwner, Detalhes, Msg);
  zq::RunModal(&notice);
}

void TfrmMsgClienteJaCadastrado::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Posiciona();
  btnOk->setFocus();
}

void TfrmMsgClienteJaCadastrado::Posiciona() {
  QWidget* owner = parentWidget();
  if (!owner) return;
  const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  const QRect frame = frameGeometry();
  move(pos() + QPoint(area.right() - frame.right(), area.bottom() - frame.bottom()));
}
