# Runs the Windows build's tests natively, one after another, from the list that
# scripts/windows_yapitlari.sh wrote (testler.tsv: name, executable, arguments, labels). Each runs
# in its executable's folder with TELVARU_KAYNAK set to the source tree and a time limit; the
# output of a failed test is printed. Ends with the line "N geçti, N başarısız" and a non-zero
# status when any failed.
#   pwsh scripts/windows/testler.ps1 -Klasor ARTIFACT_FOLDER -Kaynak SOURCE_FOLDER [-SureSiniri 300]
param(
  [Parameter(Mandatory)] [string] $Klasor,
  [Parameter(Mandatory)] [string] $Kaynak,
  [int] $SureSiniri = 300
)
$ErrorActionPreference = 'Stop'
$Klasor = (Resolve-Path $Klasor).Path
$env:TELVARU_KAYNAK = (Resolve-Path $Kaynak).Path
$env:TELVARU_IKILI = $Klasor

$liste = Join-Path $Klasor 'testler.tsv'
$satirlar = @(Get-Content -LiteralPath $liste -Encoding utf8 | Where-Object { $_ -ne '' })
if ($satirlar.Count -eq 0) { throw "Test listesi boş: $liste" }
$kayitlar = Join-Path $Klasor 'test-kayitlari'
New-Item -ItemType Directory -Force -Path $kayitlar | Out-Null

$gecen = 0
$kalan = [System.Collections.Generic.List[string]]::new()
foreach ($satir in $satirlar) {
  $alan = $satir -split "`t"
  if ($alan.Count -ne 4) { throw "testler.tsv'de bozuk satır: $satir" }
  $ad, $goreli, $argumanlar, $etiketler = $alan
  $exe = Join-Path $Klasor $goreli
  $cikti = Join-Path $kayitlar "$ad.txt"
  $hata = Join-Path $kayitlar "$ad.hata.txt"
  $baslangic = Get-Date
  $secenek = @{
    FilePath               = $exe
    WorkingDirectory       = (Split-Path $exe)
    RedirectStandardOutput = $cikti
    RedirectStandardError  = $hata
    NoNewWindow            = $true
    PassThru               = $true
  }
  if ($argumanlar -ne '') { $secenek.ArgumentList = $argumanlar -split ' ' }
  $surec = Start-Process @secenek
  # The exit status is kept only when the process's handle was taken while it ran.
  $null = $surec.Handle
  $bitti = $surec.WaitForExit($SureSiniri * 1000)
  $sure = [int]((Get-Date) - $baslangic).TotalSeconds
  if (-not $bitti) {
    $surec.Kill($true)
    $surec.WaitForExit()
    $sonuc = "süre aşıldı ($SureSiniri s)"
  } elseif ($surec.ExitCode -ne 0) {
    $sonuc = "çıkış durumu $($surec.ExitCode)"
  } else {
    $sonuc = $null
  }
  if ($null -eq $sonuc) {
    $gecen++
    Write-Host ("geçti       {0} [{1}] {2} s" -f $ad, $etiketler, $sure)
  } else {
    $kalan.Add($ad)
    Write-Host ("BAŞARISIZ   {0} [{1}] {2} s: {3}" -f $ad, $etiketler, $sure, $sonuc)
    Write-Host "----- $ad çıktısı"
    Get-Content -LiteralPath $cikti, $hata -Encoding utf8 -ErrorAction SilentlyContinue | Write-Host
    Write-Host "----- $ad sonu"
  }
}
Write-Host ("{0} geçti, {1} başarısız" -f $gecen, $kalan.Count)
if ($kalan.Count -gt 0) {
  Write-Host ("Başarısız: " + ($kalan -join ', '))
  exit 1
}
exit 0
