/*
 * Edit form for standard diagnoses, whose formatted text is carried by hand between the TEXTO
 * field and a rich-text editor. The text is loaded when a record enters editing, compared with
 * FTextoLido to detect changes, copied to the field before saving, and taken as the new reference
 * after the post. The toolbar works both ways: its controls format the text through aplica, and
 * mostraFormato sets them from the format at the cursor.
 */
#include "uCadDiagnosticoPadrao.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM LAU_EXAMES_DIAGNOSTICO WHERE CD_DIAGNOSTICO = :CD_DIAGNOSTICO");
const QString kPesquisa = QStringLiteral("SELECT CD_DIAGNOSTICO, NM_DIAGNOSTICO, FL_ATIVO FROM LAU_EXAMES_DIAGNOSTICO");
}  // namespace

TfrmCadDiagnosticoPadrao::TfrmCadDiagnosticoPadrao(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QString::fromUtf8("Cadastro de diagnóstico padrão"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_DIAGNOSTICO"), QStringLiteral("NM_DIAGNOSTICO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->Required = true;
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_DIAGNOSTICO"), QStringLiteral("NM_DIAGNOSTICO"), QStringLiteral("FL_ATIVO")},
                   {QString::fromUtf8("Código"), QStringLiteral("Nome do padrão"), QStringLiteral("Status")},
                   QStringLiteral("NM_DIAGNOSTICO"), QStringLiteral("CD_DIAGNOSTICO"));
  ZQSearch1->doDisplayOnlyActive = true;

  auto* barra = new QWidget;
  auto* h = new QHBoxLayout(barra);
  h->setContentsMargins(0, 0, 0, 0);
  auto botao = [h](const QString& texto, const QString& dica) {
    auto* b = new QToolButton;
    b->setText(texto);
    b->setToolTip(dica);
    b->setCheckable(true);
    h->addWidget(b);
    return b;
  };
  btnNegrito = botao(QStringLiteral("N"), QStringLiteral("Negrito"));
  btnItalico = botao(QStringLiteral("I"), QString::fromUtf8("Itálico"));
  btnSublinhado = botao(QStringLiteral("S"), QStringLiteral("Sublinhado"));
  cbxTamanho = new QComboBox;
  for (int i = 5; i <= 16; ++i) cbxTamanho->addItem(QString::number(i));
  h->addWidget(cbxTamanho);
  cbxFonte = new QFontComboBox;
  h->addWidget(cbxFonte, 1);
  Campos().Linha().Add(barra, nullptr, 0);
  edtTexto = new QTextEdit;
  edtTexto->setAcceptRichText(true);
  edtTexto->setLineWrapMode(QTextEdit::NoWrap);
  edtTexto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edtTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab types into the text instead of leaving it, which is why eventFilter offers Ctrl+Enter as
  // the way out.
  edtTexto->setTabChangesFocus(false);
  edtTexto->installEventFilter(this);
  Campos().Linha().Add(edtTexto, new QLabel(QStringLiteral("Texto:")), 0);

  // clicked, like textActivated below, fires on user action only, so the setChecked and
  // setCurrentIndex calls in mostraFormato do not format the text again. Each handler sets a
  // single property, and the merge in aplica leaves the others as they are.
  connect(btnNegrito, &QToolButton::clicked, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    aplica(f);
  });
  connect(btnItalico, &QToolButton::clicked, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    aplica(f);
  });
  connect(btnSublinhado, &QToolButton::clicked, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    aplica(f);
  });
  connect(cbxTamanho, &QComboBox::textActivated, this, [this](const QString& t) {
    QTextCharFormat f;
    f.setFontPointSize(t.toDouble());
    aplica(f);
  });
  connect(cbxFonte, &QFontComboBox::textActivated, this, [this](const QString& t) {
    QTextCharFormat f;
    f.setFontFamilies({t});
    aplica(f);
  });
  // Even an empty editor returns a full HTML skeleton, so the reference is taken from the editor
  // and not left as an empty string.
  FTextoLido = edtTexto->toHtml();
  connect(edtTexto, &QTextEdit::currentCharFormatChanged, this, [this] { mostraFormato(); });
  connect(edtTexto, &QTextEdit::cursorPositionChanged, this, [this] { mostraFormato(); });
}

void TfrmCadDiagnosticoPadrao::aplica(const QTextCharFormat& f) {
  // The selection when there is one, else the text typed next.
  QTextCursor c = edtTexto->textCursor();
  if (c.hasSelection()) c.mergeCharFormat(f);
  edtTexto->mergeCurrentCharFormat(f);
  // Returns the focus from the toolbar, so typing goes on in the new format.
  edtTexto->setFocus();
}

void TfrmCadDiagnosticoPadrao::mostraFormato() {
  const QTextCharFormat f = edtTexto->currentCharFormat();
  btnNegrito->setChecked(f.fontWeight() >= QFont::Bold);
  btnItalico->setChecked(f.fontItalic());
  btnSublinhado->setChecked(f.fontUnderline());
  // A format without its own size reports 0, and then the editor's font decides. The size is
  // rounded for the list, 10.5 to 11; one outside 5 to 16 is not found and leaves the box without
  // a selection.
  const double tamanho = f.fontPointSize() > 0 ? f.fontPointSize() : edtTexto->font().pointSizeF();
  cbxTamanho->setCurrentIndex(cbxTamanho->findText(QString::number(qRound(tamanho))));
  const QStringList familias = f.fontFamilies().toStringList();
  const QString familia = familias.isEmpty() ? edtTexto->font().family() : familias.first();
  cbxFonte->setCurrentIndex(cbxFonte->findText(familia, Qt::MatchFixedString));
}

void TfrmCadDiagnosticoPadrao::carregaTexto(const QString& html) {
  // Keeps the editor's signals, and with them mostraFormato, quiet while the text is replaced.
  const QSignalBlocker b(edtTexto);
  if (html.isEmpty()) edtTexto->clear();
  else edtTexto->setHtml(html);
  // The editor rewrites the HTML it is given, so comparing with the stored text would report a
  // change nobody made.
  FTextoLido = edtTexto->toHtml();
}

void TfrmCadDiagnosticoPadrao::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  carregaTexto(QString());
  QTextCharFormat f;
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  f.setFontPointSize(10);
  f.setFontFamilies({QStringLiteral("ARIAL")});
  edtTexto->setCurrentCharFormat(f);
  btnNegrito->setChecked(false);
  btnItalico->setChecked(false);
  btnSublinhado->setChecked(false);
  cbxTamanho->setCurrentIndex(cbxTamanho->findText(QStringLiteral("10")));
  // The match ignores case, so "ARIAL" finds "Arial"; when the font is not installed the name is
  // only shown as text.
  const int arial = cbxFonte->findText(QStringLiteral("ARIAL"), Qt::MatchFixedString);
  if (arial >= 0) cbxFonte->setCurrentIndex(arial);
  else cbxFonte->setEditText(QStringLiteral("ARIAL"));
  // Taken again because the default format set above may alter the HTML, and an untouched new
  // record must not count as changed.
  FTextoLido = edtTexto->toHtml();
}

void TfrmCadDiagnosticoPadrao::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  carregaTexto(ds.FieldByName(QStringLiteral("TEXTO"))->AsString());
}

bool TfrmCadDiagnosticoPadrao::HaAlteracoes() const {
  return TfrmModeloCadastro::HaAlteracoes() || edtTexto->toHtml() != FTextoLido;
}

void TfrmCadDiagnosticoPadrao::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  // Writes only a changed text, so saving other fields leaves the stored HTML exactly as it was.
  if (edtTexto->toHtml() != FTextoLido) ds.FieldByName(QStringLiteral("TEXTO"))->SetValue(edtTexto->toHtml());
}

void TfrmCadDiagnosticoPadrao::ZQDataSet1AfterPost(TZQDataSet& ds) {
  // Renewed before the base handler runs, so a HaAlteracoes call made from there no longer sees
  // the saved text as pending.
  FTextoLido = edtTexto->toHtml();
  TfrmModeloCadastro::ZQDataSet1AfterPost(ds);
}

bool TfrmCadDiagnosticoPadrao::eventFilter(QObject* watched, QEvent* e) {
  if (watched == edtTexto && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
      // Ctrl+Enter leaves the text as it is and moves on.
      focusNextChild();
      // Returning true keeps the key from the editor, which would otherwise handle it as input;
      // Enter without Ctrl goes on to the base filter.
      return true;
    }
  }
  return TfrmModeloCadastro::eventFilter(watched, e);
}
