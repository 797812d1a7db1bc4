#pragma once
// Plugs the import wizards into the windows that open them: the article
// window's import tools and the customer window's "FileImport", and gives
// the fixed-column import the supplier dialog for a new supplier. Also the
// article window's supplier price update.
void RegisterImportWizards();
// Plugs the export wizards into the article, customer and staff windows'
// "FileExport".
void RegisterExportWizards();
