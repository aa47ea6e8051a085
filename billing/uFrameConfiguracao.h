#pragma once
// TFrameConfiguracao: a selection list. Rows of code, description and a check column
// ("STATUS" 'T'/'F'), toggled by a click on the check cell or the space bar, with "Marcar
// todos", "Desmarcar todos" and "Inverter seleção", and an optional limit on how many rows
// may be selected (NumberOfActiveRecords, 0: none).

#include "forms/ZQDBGrid.h"

#include <QPushButton>
#include <QWidget>

enum TAlteraSelecao { MarkALL, UnMarkALL, RevertMark };

class TFrameConfiguracao : public QWidget {
  Q_OBJECT
 public:
  explicit TFrameConfiguracao(QWidget* parent = nullptr);

  // Adds a field (closing the list); with showInGrid also a column before the last one.
  void FieldsAdd(const QString& FieldName, QMetaType::Type FieldType, int FieldSize, bool ShowInGrid,
                 const QString& GridCaption, int ColumnSize);
  void ItemAdd(int Codigo, const QString& Descricao, bool Status);
  void ItemAdd(int Codigo, const QString& Descricao, bool Status, const QVariantList& valores,
               const QStringList& campos);
  void ItemDel(int Codigo);
  void ItemUpd(int Codigo, const QString& Descricao, bool Status);
  void ItemUpd(int Codigo, bool Status);
  int GetTotalRegistrosSelecionados() const;
  void AlteraSelecao(TAlteraSelecao modo);
  void CleanDataSet();
  // Toggles a check field of the current row, keeping the limit.
  void SetValueRegistry(const QString& field);
  static bool IsFieldForCheck(const TZQField* field);

  int NumberOfActiveRecords() const { return FNumberOfActiveRecords; }
  void SetNumberOfActiveRecords(int n) { FNumberOfActiveRecords = n; }
  QString ValueRegistry() const { return FValueRegistry; }

  TZQMemDataSet* cdsItens;
  TZQDBGrid* grdItens;
  QPushButton* btnMarcar;
  QPushButton* btnDesmarcar;
  QPushButton* btnInverter;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void recria();
  void atualizaBotoes();
  bool localiza(int codigo);
  QList<TZQFieldDef> FCampos;
  QList<TZQGridColumn> FColunas;
  QString FValueRegistry;
  int FNumberOfActiveRecords = 0;
};
