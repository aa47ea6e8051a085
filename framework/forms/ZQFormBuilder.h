#pragma once
// Lays a screen's controls out in rows, each control under its caption, bound to the
// fields of one dataset, in tab order:
//
//   TZQFormBuilder b(panel, ZQDataSet1);
//   b.Edit("NM_FERIADO", "Descrição:");
//   b.Linha().Combo("TP_FERIADO", "Tipo:", {"FERIADO NACIONAL", "FERIADO ESTADUAL"});
//   b.Lockup("CD_CIDADE", "Cidade:", "SELECT CIDADE,UF FROM CEP WHERE COD = :CD_CIDADE", "CIDADE;UF");

#include "ZQControls.h"
#include "ZQDBGrid.h"
#include "ZQLockup.h"

#include <QList>
#include <QPushButton>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

class TZQFormBuilder {
 public:
  explicit TZQFormBuilder(QWidget* area, TZQDataSet* dataSet = nullptr);
  void SetDataSet(TZQDataSet* ds) { FDataSet = ds; }
  QWidget* Area() const { return FArea; }

  // The next controls go on a new row.
  TZQFormBuilder& Linha();

  // Data-aware controls of the builder's dataset; `chars` is the width in characters (0:
  // the rest of the row).
  TZQDBEdit* Edit(const QString& field, const QString& caption, int chars = 0, TEditCharCase charCase = ecNormal);
  TZQDBEdit* Mascara(const QString& field, const QString& caption, const QString& delphiMask, int chars = 0);
  TZQDBEdit* Data(const QString& field, const QString& caption);  // "!99/99/0000;1;_"
  TZQDBEdtBtn* EditBotao(const QString& field, const QString& caption, int chars = 0);
  TZQDBComboBox* Combo(const QString& field, const QString& caption, const QStringList& items,
                       const QStringList& values = {}, int chars = 0);
  TZQDBCheckBox* Check(const QString& field, const QString& caption);
  TZQDBMemo* Memo(const QString& field, const QString& caption, int lines = 4);
  // A lookup: key edit of `chars` characters and the display beside it.
  TZQLockup* Lockup(const QString& field, const QString& caption, const QString& commandText,
                    const QString& resultField, int chars = 8);
  TZQDBGrid* Grade(TZQDataSet* rows, const QList<TZQGridColumn>& columns = {});

  // Controls bound to nothing.
  TZQEdit* EditLivre(const QString& caption, int chars = 0);
  TZQMaskEdit* MascaraLivre(const QString& caption, const QString& delphiMask, int chars = 0);
  TZQComboBox* ComboLivre(const QString& caption, const QStringList& items, int chars = 0);
  QPushButton* Botao(const QString& caption);
  TZQBevel* Grupo(const QString& caption);  // a frame taking the rest of the row; build inside it with its own builder

  // Any control, under a caption label (null: none); chars 0 takes the rest of the row,
  // -1 keeps the control's own size.
  QWidget* Add(QWidget* control, QLabel* label = nullptr, int chars = 0);
  // The controls in the order they were added (the tab order).
  const QList<QWidget*>& Controles() const { return FControles; }

 private:
  QHBoxLayout* row();
  void fixWidth(QWidget* w, int chars);
  void bind(TZQDataControl* c, const QString& field);
  QWidget* FArea;
  TZQDataSet* FDataSet;
  QVBoxLayout* FRows;
  QHBoxLayout* FRow = nullptr;
  bool FRowStretches = false;
  QList<QWidget*> FControles;
};
